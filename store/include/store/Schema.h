#pragma once
// The results file's tables, one step per schema version. Each step runs inside the transaction
// that also sets `PRAGMA user_version`; the steps may call sprout_uid(), a new row id.
namespace sprout {

constexpr int kSchemaSteps = 2;
extern const char* const kMigrations[kSchemaSteps];

}  // namespace sprout
