/*
 * Picks the backend from the form of the given string: a PostgreSQL URL goes whole to PgStorage,
 * and the rest is taken as a SQLite path.
 */
#include "server/Storage.h"

#include "server/SqliteStorage.h"
#ifdef HEX_SERVER_POSTGRESQL
#include "server/PgStorage.h"
#endif

namespace hexserver {

std::unique_ptr<Storage> OpenStorage(const std::string& where) {
    if (where.starts_with("postgresql://") || where.starts_with("postgres://")) {
#ifdef HEX_SERVER_POSTGRESQL
        return std::make_unique<PgStorage>(where);
#else
        throw StorageError("this server was built without PostgreSQL (libpqxx-dev was missing)");
#endif
    }
    std::string path = where;
    if (path.starts_with("sqlite:")) path = path.substr(7);
    // Tested after the prefix is cut, so a bare "sqlite:" is refused as well.
    if (path.empty()) throw StorageError("no database file given");
    return std::make_unique<SqliteStorage>(path);
}

}  // namespace hexserver
