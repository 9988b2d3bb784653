// The object database's public interface.
#pragma once

#include <fyn/base/fynptrbase>
#include <fyn4/QelUID.h>
#include <fyn4/base.h>
#include <fyn4/handle.h>
#include <fyn4/ids.h>
#include <fyn4/interfaces.h>
#include <fyn4/iterators.h>
