// Test support only: not for hosts. Forgets the reference objects that the
// first factory test of the process looked up, so that the next test's
// library looks them up again in its own database.
#pragma once

namespace kesta {
namespace datamodel {
namespace Internal {

void ResetItemQueryStatics();

}  // namespace Internal
}  // namespace datamodel
}  // namespace kesta
