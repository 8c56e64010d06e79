#pragma once
#include <QString>
#include <memory>

namespace sorvala {

class clsDataGroup;

// The data group a main-window tab stands for. The tab key is "q" followed by
// the group's UID. Every "q" is removed from `key`, which keeps the rest.
// When the rest is a number, `group` becomes the session's group with that
// UID, or none when no group of the session has it (a key is never trusted
// to name a live group); any other rest leaves `group` as it was. True when
// `group` then refers to a group.
bool DataGroupFromTag(QString& key, std::shared_ptr<clsDataGroup>& group);

} // namespace sorvala
