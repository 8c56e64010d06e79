/*
 * Decides once per run whether the machine counts as on the in-house network, from build values,
 * the user's opt-in setting and two facts read from the machine. All state sits in one
 * function-local static: the replaceable facts object, the configured prefix and domain, and the
 * cached answer. IsInHouseNetwork fills the cache through decideInHouseNetwork, and every setter
 * clears it, so the next call after swapping facts or configuration decides afresh.
 */
#include "tools/modPing.h"

#include "platform/modSettingsStore.h"
#include "SorvalaInHouse.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>
#include <QSysInfo>

#include <optional>

namespace sorvala {

namespace {

class MachineInHouseFacts : public IInHouseFacts {
public:
    bool LocalIpAddresses(QStringList& addresses) override
    {
        // The list is cleared first so a reused list holds only this call's IPv4 addresses; IPv6
        // ones are skipped.
        addresses.clear();
        const QList<QHostAddress> all = QNetworkInterface::allAddresses();
        for (const QHostAddress& address : all) {
            if (address.protocol() == QAbstractSocket::IPv4Protocol)
                addresses.append(address.toString());
        }
        return true;
    }
    QString LocalDomainName() override
    {
        QString domain = QHostInfo::localDomainName();
        // When the resolver has no domain, the host name "pc7.lab.example" gives "lab.example";
        // dot > 0 leaves a name with no dot, or only a leading one, without a domain.
        if (domain.isEmpty()) {
            const QString host = QSysInfo::machineHostName();
            const qsizetype dot = host.indexOf(u'.');
            if (dot > 0)
                domain = host.mid(dot + 1);
        }
        return domain;
    }
};

struct InHouseState {
    std::shared_ptr<IInHouseFacts> facts;
    QString prefix = QStringLiteral(SORVALA_INHOUSE_ADDRESS_PREFIX);
    QString domain = QStringLiteral(SORVALA_INHOUSE_DOMAIN);
    std::optional<bool> cached;
};

InHouseState& inHouseState()
{
    static InHouseState state;
    return state;
}

IInHouseFacts& inHouseFacts()
{
    InHouseState& state = inHouseState();
    // The machine's facts are made only when none are installed, so SetInHouseFacts(nullptr) comes
    // back to this path.
    if (!state.facts)
        state.facts = std::make_shared<MachineInHouseFacts>();
    return *state.facts;
}

bool userOptedIn()
{
    const QString value =
        GetSetting(ProgramSettingsAppName(), QStringLiteral("InHouse"), QStringLiteral("Enabled"), QStringLiteral("False"));
    // Blanks are trimmed and case ignored, so " true " turns the mode on; a missing setting reads
    // as "False".
    return value.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

bool decideInHouseNetwork()
{
    const QString prefix = InHouseAddressPrefix();
    const QString domain = InHouseDomain();
    // The cheap checks come first, so a public build or a user who has not opted in never reads
    // the machine's addresses.
    if (prefix.isEmpty() || domain.isEmpty() || !userOptedIn())
        return false;
    if (!SocketsStartup())
        return false;
    bool result = false;
    // The domain is asked only after an address matched the prefix.
    if (HasLocalAddressWithPrefix(prefix))
        result = IsInHouseDomainName(inHouseFacts().LocalDomainName(), domain);
    SocketsCleanup();
    return result;
}

} // namespace

void SetInHouseFacts(std::shared_ptr<IInHouseFacts> facts)
{
    inHouseState().facts = std::move(facts);
    ResetInHouseNetworkCache();
}

void SetInHouseConfiguration(const QString& addressPrefix, const QString& domain)
{
    inHouseState().prefix = addressPrefix;
    inHouseState().domain = domain;
    ResetInHouseNetworkCache();
}

QString InHouseAddressPrefix()
{
    return inHouseState().prefix;
}

QString InHouseDomain()
{
    return inHouseState().domain;
}

void ResetInHouseNetworkCache()
{
    inHouseState().cached.reset();
}

bool IsInHouseNetwork()
{
    InHouseState& state = inHouseState();
    // An empty optional means not yet decided; a decided false is kept like true.
    if (!state.cached)
        state.cached = decideInHouseNetwork();
    return *state.cached;
}

bool CheckInHouseNetwork()
{
    return IsInHouseNetwork();
}

QStringList GetLocalIpAddresses(bool* failed)
{
    QStringList addresses;
    const bool ok = inHouseFacts().LocalIpAddresses(addresses);
    if (failed)
        *failed = !ok;
    // On failure the caller gets an empty list even if the facts filled some entries.
    if (!ok)
        addresses.clear();
    return addresses;
}

bool HasLocalAddressWithPrefix(const QString& prefix)
{
    if (prefix.isEmpty())
        return false;
    bool failed = false;
    const QStringList addresses = GetLocalIpAddresses(&failed);
    if (failed)
        return false;
    for (const QString& address : addresses) {
        if (address.startsWith(prefix, Qt::CaseSensitive))
            return true;
    }
    return false;
}

bool IsInHouseDomainName(const QString& domain, const QString& inHouseDomain)
{
    if (domain.isEmpty() || inHouseDomain.isEmpty())
        return false;
    if (domain.compare(inHouseDomain, Qt::CaseInsensitive) == 0)
        return true;
    // The dot is required, so "a.lab.example" matches "lab.example" while "xlab.example" does not.
    return domain.endsWith(QLatin1Char('.') + inHouseDomain, Qt::CaseInsensitive);
}

bool SocketsStartup()
{
    return true;
}

bool SocketsCleanup()
{
    return true;
}

qint32 LoByteOfWord(quint16 word)
{
    return word & 0xFF;
}

qint32 HiByteOfWord(quint16 word)
{
    return (word >> 8) & 0xFF;
}

} // namespace sorvala
