// Every action, for scene code.
#pragma once

#include "engine/actions/action.h"
#include "engine/actions/actions_composite.h"
#include "engine/actions/actions_ease.h"
#include "engine/actions/actions_instant.h"
#include "engine/actions/actions_interval.h"
