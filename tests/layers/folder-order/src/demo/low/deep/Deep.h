#pragma once

#include "core/Vector.h"
#include "demo/high/High.h"
