#pragma once
#include "scenes/MainMenu.h"
