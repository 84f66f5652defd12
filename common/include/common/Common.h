#pragma once
#include "common/Banks.h"
#include "common/Cards.h"
#include "common/Frame.h"
#include "common/GameRecord.h"
#include "common/HomeManager.h"
#include "common/Widgets.h"
#include "common/XMLFileLoad.h"
