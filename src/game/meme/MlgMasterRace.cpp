#include "MlgMasterRace.h"

bool MlgMasterRace::IsReal() { return MlgEnabled; }
