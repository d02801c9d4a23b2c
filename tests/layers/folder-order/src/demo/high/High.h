#pragma once

#include "demo/low/Low.h"
