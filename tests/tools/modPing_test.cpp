/*
 * Tests the in-house network decision over made-up machines. A fake facts provider stands in for
 * the machine's addresses and domain name and counts each query. A scope object installs that fake
 * together with the build prefix, the build domain and the opt-in setting, and restores them
 * afterwards. The table test asks IsInHouseNetwork twice and CheckInHouseNetwork once per case,
 * checking that the answer holds and the providers are not queried after the first call. The
 * remaining tests cover the socket and byte helpers, the address lister over the fake, and the
 * address lister with no facts installed.
 */
#include "tools/modPing.h"

#include "platform/modSettingsStore.h"
#include "support/ScopedSettingsFolder.h"
#include "support/TestResponders.h"

#include <gtest/gtest.h>
#include <functional>

using namespace sorvala;

namespace {

// Facts of a made-up machine that count how often they are asked.
class FakeInHouseFacts : public IInHouseFacts {
public:
    // The lister hands these out as they are, so tests can place matching addresses anywhere in
    // the list.
    QStringList addresses;
    QString domain;
    // When set, the lister still fills its output but reports failure, so a caller must not trust
    // the list.
    bool listerFails = false;
    int addressCalls = 0;
    int domainCalls = 0;

    // The lister returns false only through listerFails, and each call is counted so the tests can
    // tell whether the decision was answered from memory.
    bool LocalIpAddresses(QStringList& out) override
    {
        ++addressCalls;
        out = addresses;
        return !listerFails;
    }
    QString LocalDomainName() override
    {
        ++domainCalls;
        return domain;
    }
};

// Installs facts, configuration and the opt-in for one scope; puts everything back.
class ScopedInHouse {
public:
    // Members are built in declaration order: the fake first, then the settings folder, then the
    // saved prefix and domain. The body therefore writes the opt-in only after the scoped folder
    // exists, and the earlier configuration is saved before it is overwritten.
    ScopedInHouse(const QString& prefix, const QString& domain, bool optIn)
        : facts(std::make_shared<FakeInHouseFacts>()), m_Prefix(InHouseAddressPrefix()), m_Domain(InHouseDomain())
    {
        SetInHouseFacts(facts);
        SetInHouseConfiguration(prefix, domain);
        if (optIn)
            SaveSetting(ProgramSettingsAppName(), QStringLiteral("InHouse"), QStringLiteral("Enabled"),
                        QStringLiteral("True"));
        else
            DeleteSetting(ProgramSettingsAppName(), QStringLiteral("InHouse"), QStringLiteral("Enabled"));
    }
    // The body runs before the members are destroyed, so the opt-in is deleted while the scoped
    // settings folder is still in place.
    ~ScopedInHouse()
    {
        DeleteSetting(ProgramSettingsAppName(), QStringLiteral("InHouse"), QStringLiteral("Enabled"));
        SetInHouseConfiguration(m_Prefix, m_Domain);
        // This leaves no facts installed rather than restoring any earlier ones.
        SetInHouseFacts(nullptr);
    }
    // Copies are forbidden so the restore in the destructor runs only once per scope.
    ScopedInHouse(const ScopedInHouse&) = delete;
    ScopedInHouse& operator=(const ScopedInHouse&) = delete;

    std::shared_ptr<FakeInHouseFacts> facts;

private:
    test::ScopedSettingsFolder m_Settings; // the opt-in lives in the maker's folder
    QString m_Prefix;
    QString m_Domain;
};

} // namespace

// The whole decision over made-up machines: the address prefix, the domain as a
// whole name or a proper suffix, the build values and the user's opt-in.
TEST(modPing, InHouseNeedsBuildValuesOptInAddressAndDomain)
{
    test::ScopedMessageBoxResponder boxes; // any box fails the test
    // domainAsked means the domain provider is queried exactly once. It is false whenever the
    // answer is settled before the domain matters, for example with an empty prefix, the opt-in
    // off, a lister error, or no address starting with the prefix.
    struct Case {
        const char* label;
        const char* prefix;
        const char* configuredDomain;
        bool optIn;
        QStringList addresses;
        const char* domain;
        bool listerFails;
        bool expected;
        bool domainAsked;
    };
    const QStringList lab{"127.0.0.1", "10.20.30.44"};
    const Case cases[] = {
        {"prefix matches", "10.20.30.", "lab.example", true, lab, "lab.example", false, true, true},
        {"loopback only", "10.20.30.", "lab.example", true, {"127.0.0.1"}, "lab.example", false, false, false},
        {"no addresses", "10.20.30.", "lab.example", true, {}, "lab.example", false, false, false},
        {"many addresses, last matches", "10.20.30.", "lab.example", true,
         {"127.0.0.1", "192.168.1.5", "172.17.0.1", "10.20.31.9", "10.20.30.7"}, "lab.example", false, true, true},
        {"prefix must start the address", "10.20.30.", "lab.example", true, {"110.20.30.4"}, "lab.example", false,
         false, false},
        {"sub-domain", "10.20.30.", "lab.example", true, lab, "x.lab.example", false, true, true},
        {"domain in other case", "10.20.30.", "lab.example", true, lab, "LAB.Example", false, true, true},
        {"longer domain with the name in front", "10.20.30.", "lab.example", true, lab, "lab.example.evil", false,
         false, true},
        {"same letters, no dot", "10.20.30.", "lab.example", true, lab, "labXexample", false, false, true},
        {"suffix without its dot", "10.20.30.", "lab.example", true, lab, "xlab.example", false, false, true},
        {"no domain", "10.20.30.", "lab.example", true, lab, "", false, false, true},
        {"empty prefix", "", "lab.example", true, lab, "lab.example", false, false, false},
        {"empty domain", "10.20.30.", "", true, lab, "lab.example", false, false, false},
        {"opt-in off", "10.20.30.", "lab.example", false, lab, "lab.example", false, false, false},
        {"lister error", "10.20.30.", "lab.example", true, lab, "lab.example", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh scope, so the counters start at zero. Because answers differ from
        // case to case, installing new facts or configuration must drop any earlier remembered
        // answer.
        ScopedInHouse scope(QLatin1String(c.prefix), QLatin1String(c.configuredDomain), c.optIn);
        scope.facts->addresses = c.addresses;
        scope.facts->domain = QLatin1String(c.domain);
        scope.facts->listerFails = c.listerFails;
        EXPECT_EQ(IsInHouseNetwork(), c.expected);
        EXPECT_EQ(scope.facts->domainCalls, c.domainAsked ? 1 : 0);
        // A second notification asks the providers nothing and answers the same.
        const int addressCalls = scope.facts->addressCalls;
        EXPECT_EQ(IsInHouseNetwork(), c.expected);
        EXPECT_EQ(CheckInHouseNetwork(), c.expected);
        EXPECT_EQ(scope.facts->addressCalls, addressCalls);
        EXPECT_EQ(scope.facts->domainCalls, c.domainAsked ? 1 : 0);
    }
    // Checked once after every case has run.
    EXPECT_TRUE(boxes->ShownBoxes().isEmpty());
}

TEST(modPing, SmallHelpers)
{
    EXPECT_TRUE(SocketsStartup());
    EXPECT_TRUE(SocketsCleanup());
    // 0x0101 has equal bytes, so only the 0xABCD pair shows the low byte is 0xCD and the high byte
    // is 0xAB.
    EXPECT_EQ(LoByteOfWord(0x0101), 1);
    EXPECT_EQ(HiByteOfWord(0x0201), 2);
    EXPECT_EQ(LoByteOfWord(0xABCD), 0xCD);
    EXPECT_EQ(HiByteOfWord(0xABCD), 0xAB);
    ScopedInHouse scope(QStringLiteral("10.20.30."), QStringLiteral("lab.example"), true);
    scope.facts->addresses = {QStringLiteral("10.20.30.44")};
    EXPECT_EQ(GetLocalIpAddresses(), QStringList{QStringLiteral("10.20.30.44")});
    EXPECT_TRUE(HasLocalAddressWithPrefix(QStringLiteral("10.20.30.")));
    EXPECT_FALSE(HasLocalAddressWithPrefix(QStringLiteral("10.20.31.")));
    scope.facts->listerFails = true;
    bool failed = false;
    EXPECT_TRUE(GetLocalIpAddresses(&failed).isEmpty());
    EXPECT_TRUE(failed);
}

// The machine's own facts list IPv4 texts only.
TEST(modPing, MachineAddressesAreDottedIPv4)
{
    SetInHouseFacts(nullptr);
    // The flag starts true, so the check below proves the call clears it on success.
    bool failed = true;
    const QStringList addresses = GetLocalIpAddresses(&failed);
    EXPECT_FALSE(failed);
    for (const QString& a : addresses) {
        SCOPED_TRACE(a.toStdString());
        // Each address must split into exactly four dot-separated parts. An empty list passes
        // without checks.
        EXPECT_EQ(a.split(u'.').size(), 4);
    }
}
