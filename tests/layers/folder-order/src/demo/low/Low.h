#pragma once

#include "demo/high/High.h"
