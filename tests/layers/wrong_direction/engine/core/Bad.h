#pragma once
#include "app/Music.h"
