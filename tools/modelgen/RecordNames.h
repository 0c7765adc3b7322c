// The name of every record of a generator's table, in table order: the lists
// the tests and the game's data files are checked against.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

template <class Record, std::size_t N>
std::vector<std::string> RecordNames(const Record (&table)[N])
{
    std::vector<std::string> names;
    names.reserve(N);
    for (const Record& record : table)
        names.emplace_back(record.name);
    return names;
}
