#include "config/DeviceTypes.h"
