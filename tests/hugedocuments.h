// SPDX-License-Identifier: MIT
// Documents as large as a user's may grow, made in memory for the tests and the benchmarks, so
// that no megabytes are kept in the tree.
#pragma once

#include "content/filecodec.h"

/// A document whose Distractions hold `paragraphs` paragraphs, each a line of 50 bytes of words
/// followed by an empty line, beside a few short Doing and Todo items: 170,000 paragraphs make
/// about 8.9 MB.
FileSections tallDistractions(int paragraphs);

/// A document whose Doing section is one open task, a file line of `bytes` bytes of words with
/// durations ("25m") among them and no line feed.
FileSections longDoingLine(qsizetype bytes);

/// A document whose Doing section is one open task, a file line of `bytes` bytes whose text is a
/// single word, such as a pasted blob of base64, with no space and no line feed.
FileSections longDoingWord(qsizetype bytes);
