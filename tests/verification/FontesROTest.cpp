#include "CargaFixture.h"

#include <gtest/gtest.h>
