#include "store/Schema.h"

namespace sprout {

// Entry N brings a file from version N to N + 1. A new version appends a step; a step never
// changes once released, since files out there were made by it.
const char* const kMigrations[kSchemaSteps] = {
    "CREATE TABLE children(id INTEGER PRIMARY KEY, name TEXT NOT NULL, picture TEXT NOT NULL DEFAULT '',"
    " created INTEGER NOT NULL);"
    "CREATE TABLE results(id INTEGER PRIMARY KEY, child INTEGER NOT NULL REFERENCES children(id),"
    " game TEXT NOT NULL, kind TEXT NOT NULL, type TEXT NOT NULL DEFAULT '', count INTEGER NOT NULL DEFAULT 0,"
    " level INTEGER NOT NULL DEFAULT 0, switches TEXT NOT NULL DEFAULT '', stars INTEGER NOT NULL DEFAULT 0,"
    " seconds REAL NOT NULL DEFAULT 0, wrong INTEGER NOT NULL DEFAULT 0, cards_seen INTEGER NOT NULL DEFAULT 0,"
    " played_at INTEGER NOT NULL, day TEXT NOT NULL);"
    "CREATE INDEX results_by_child ON results(child, game, level, id);"
    "CREATE INDEX results_by_day ON results(child, day);"
    "CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL);",

    // Stable ids for every row, the device that made it, gentle mode, and each answer. Rows made
    // before get their ids here, with this folder's device as their origin. ALTER TABLE cannot add
    // a UNIQUE column, so the unique indexes stand for it.
    "ALTER TABLE children ADD COLUMN uid TEXT;"
    "ALTER TABLE children ADD COLUMN updated_at INTEGER;"
    "ALTER TABLE children ADD COLUMN deleted INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE results ADD COLUMN uid TEXT;"
    "ALTER TABLE results ADD COLUMN origin TEXT;"
    "ALTER TABLE results ADD COLUMN gentle INTEGER NOT NULL DEFAULT 0;"
    "INSERT OR IGNORE INTO settings(key, value) VALUES('device', sprout_uid());"
    "UPDATE children SET uid = sprout_uid(), updated_at = created WHERE uid IS NULL;"
    "UPDATE results SET uid = sprout_uid(), origin = (SELECT value FROM settings WHERE key = 'device')"
    " WHERE uid IS NULL;"
    "CREATE UNIQUE INDEX children_by_uid ON children(uid);"
    "CREATE UNIQUE INDEX results_by_uid ON results(uid);"
    "CREATE TABLE answers(id INTEGER PRIMARY KEY, uid TEXT UNIQUE NOT NULL, origin TEXT,"
    " child INTEGER NOT NULL, game TEXT NOT NULL, type TEXT NOT NULL DEFAULT '', item TEXT NOT NULL,"
    " right INTEGER NOT NULL, ms INTEGER NOT NULL, level INTEGER NOT NULL, hint INTEGER NOT NULL DEFAULT 0,"
    " played_at INTEGER NOT NULL);"
    "CREATE INDEX answers_by_item ON answers(child, game, type, item);",
};

}  // namespace sprout
