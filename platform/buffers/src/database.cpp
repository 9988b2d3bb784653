/*
 * Defines Database's default constructor and destructor out of line.
 */
#include <buffers/buffers.h>

namespace buffers {

Database::Database() = default;
Database::~Database() = default;

}  // namespace buffers
