#include "scenes/MainMenu.h"
#include "GameApplication.h"
