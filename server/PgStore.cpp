#include "server/PgStore.h"

#include "platform/storage/PgDatabase.h"
#include "platform/storage/PgText.h"

std::unique_ptr<PgStore> PgStore::Open(const std::string& uri, std::string& error) {
  const std::string where = PgText::Redacted(uri) + ": ";
  std::unique_ptr<PgDatabase> db = PgDatabase::Open(uri, error);
  if (!db) return error = where + error, nullptr;
  std::unique_ptr<PgStore> store(new PgStore(std::move(db)));
  if (!store->Migrate()) return error = where + store->Error(), nullptr;
  return store;
}
