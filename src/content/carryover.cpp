// SPDX-License-Identifier: MIT
#include "carryover.h"

#include <algorithm>
#include <iterator>

namespace {

QList<ListItem> openItems(const QList<ListItem> &items)
{
    QList<ListItem> open;
    std::copy_if(items.cbegin(), items.cend(), std::back_inserter(open),
        [](const ListItem &item) { return !item.completed && !item.text.trimmed().isEmpty(); });
    return open;
}

} // namespace

// A task's open ancestors are open tasks themselves, so keeping every open task at its level
// keeps each one under the same open parents as before.
FileSections carriedOver(const FileSections &day)
{
    return { openItems(day.doing), openItems(day.todo), QString() };
}
