// Makes the GIF of a saved replay for the page, away from its frames: the game's own export
// (--replay FILE --export OUT.gif), headless, in this worker. Told the replay's bytes; answers
// with {progress: 0..1} while it works, then {gif: bytes} or {failed: why}, and the game's log
// lines as {log: text}.
'use strict';
// The size scripts/replay-gif makes: small enough to share, a few MB at most for a throw.
const Size = '480x270';
// A GIF past this is not worth offering (a replay that never comes to rest): said, not kept.
const MaxBytes = 16 << 20;

self.onmessage = (event) => {
  self.onmessage = null;  // one GIF a worker
  const replay = event.data.replay;
  self.Module = {
    arguments: ['--content', '/content', '--replay', '/replay.json', '--export', '/replay.gif', '--window', Size,
      '--data-dir', '/export'],
    // Nothing of this run is kept: the page's progress in IndexedDB is the page's alone.
    keepsNoData: true,
    preRun: [() => FS.writeFile('/replay.json', replay)],
    print: () => {},
    printErr: (text) => { if (!text.startsWith('[info] ')) postMessage({ log: text }); },
    onExportProgress: (done) => postMessage({ progress: done }),
    postRun: [() => {
      let gif = null;
      try { gif = FS.readFile('/replay.gif'); } catch (e) { /* not written: the log said why */ }
      if (!gif) postMessage({ failed: 'the replay could not be exported' });
      else if (gif.length > MaxBytes) postMessage({ failed: 'the GIF would be ' + (gif.length >> 20) + ' MB' });
      else postMessage({ gif: gif.buffer }, [gif.buffer]);
    }],
  };
  // Both packages: a replay may draw what only the later one holds (effects, episode 2).
  importScripts('late.js', 'slingshot.js');
};
