// SPDX-License-Identifier: MIT
#pragma once

#include "filecodec.h"

/// What a new day takes over from a document: every open Doing task at its own level, the
/// open Todo items, in their order, and no Distractions. Completed items and blank lines stay
/// behind.
FileSections carriedOver(const FileSections &day);
