#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace sorvala {

// Whether the program runs on a computer of the maker's own network, which turns
// on in-house mode: the staff menu items and tools.
//
// In-house mode is a convenience switch, not an access right: every staff tool
// only does what the user may do anyway. It needs all of
//  - the build values SORVALA_INHOUSE_ADDRESS_PREFIX and SORVALA_INHOUSE_DOMAIN
//    (empty by default, so a public build never enters it);
//  - the user's own opt-in, "Enabled" = "True" in the section "InHouse" of the
//    program's settings store (off when absent);
//  - a local IPv4 address that starts with the prefix;
//  - the machine's domain equal to the configured one, or ending in "." + it,
//    ignoring case.
//
// The domain is the resolver's domain (QHostInfo::localDomainName()), else the
// part of the host's full name after its first ".". That is the DNS search
// domain of the machine, not the membership of a directory domain.
//
// No network traffic is sent: only the machine's own address list and name are read.

// The facts the test reads; tests inject their own.
class IInHouseFacts {
public:
    virtual ~IInHouseFacts() = default;
    // The machine's IPv4 addresses as dotted texts; false when they cannot be listed.
    virtual bool LocalIpAddresses(QStringList& addresses) = 0;
    // The machine's domain name; "" when it has none.
    virtual QString LocalDomainName() = 0;
};

// Installs the facts (nullptr: the machine's own) and forgets the cached result.
void SetInHouseFacts(std::shared_ptr<IInHouseFacts> facts);
// The configured prefix and domain; by default the build values. Forgets the cached result.
void SetInHouseConfiguration(const QString& addressPrefix, const QString& domain);
QString InHouseAddressPrefix();
QString InHouseDomain();
// Forgets the cached result, so the next test asks the facts again.
void ResetInHouseNetworkCache();

// True when the computer is on the maker's network (see above). Decided once per
// run: later calls give the same answer without asking again. A failure to list
// the addresses gives False without a message.
bool IsInHouseNetwork();
// The same; kept for callers that name it so.
bool CheckInHouseNetwork();
// True when one of the machine's IPv4 addresses starts with the prefix (exact
// comparison); false for an empty prefix or when the addresses cannot be listed.
bool HasLocalAddressWithPrefix(const QString& prefix);
// The machine's IPv4 addresses in the order listed; empty when there are none.
// failed (when given) tells whether they could be listed at all.
QStringList GetLocalIpAddresses(bool* failed = nullptr);
// True when the domain is the configured one or one of its sub-domains, ignoring case.
bool IsInHouseDomainName(const QString& domain, const QString& inHouseDomain);

// Nothing needs starting or ending on this platform: both succeed.
bool SocketsStartup();
bool SocketsCleanup();

qint32 LoByteOfWord(quint16 word);
qint32 HiByteOfWord(quint16 word);

} // namespace sorvala
