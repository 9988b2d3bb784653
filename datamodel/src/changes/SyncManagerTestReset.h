// Test support only; no host header includes this one.
#pragma once

namespace kesta {
namespace datamodel {
namespace Internal {

// Puts the process-wide sync manager back in the state of a new one: no
// records, an empty log, last load version 0, no command manager (the one it
// was installed on is not called: a test may have destroyed it), depth 0.
void ResetTransactionSyncManagerForTests();

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
