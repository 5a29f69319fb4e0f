#include "link/serialport.h"
