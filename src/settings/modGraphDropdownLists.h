#pragma once
#include <QtGlobal>

namespace sorvala {

class clsDropdownList;
class clsDropdownLists;

// Puts the shipped default variable drop-down lists (location 1) into the set:
// each list is found or made, then its default options are added. On a set that
// already holds them nothing new is made.
void BuildGraphDropdownLists(clsDropdownLists& lists);
// The standard series options, then the extra code (visible, not default) unless it is -1.
void AddDropdownCodeSet1(clsDropdownList& list, qint32 extraCode);
// The standard X-axis label options.
void AddDropdownCodeSet2(clsDropdownList& list);
// Whether the bar graphs' series choice ("Bar Series Defined By") holds the
// option: one of its fixed variables, or 128 or 512 for the files' header or
// user variables it lists.
bool BarSeriesByOffers(qint32 option);

} // namespace sorvala
