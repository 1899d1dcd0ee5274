// SPDX-License-Identifier: MIT
// A document controller whose settings, data folder and prompts are a test's own.
#pragma once

#include "document/documentcontroller.h"
#include "fakeprompts.h"
#include "fixtures.h"

#include <QSettings>
#include <QTemporaryDir>

struct ControllerFixture
{
    QTemporaryDir dir;
    QSettings settings { dir.filePath("settings.ini"), QSettings::IniFormat };
    DataHome dataHome { dir.path() };
    FakePrompts prompts;
    DocumentController controller { &settings, &prompts };
};
