// Named signals and slots: registration, connection by name, order of calls, disconnection and
// lifetime (run under the sanitizers: no call may reach a destroyed object).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "jucevelmoralib/GuiLogCapture.h"
#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"
#include "jucevelmoralib/src/DeclarativeUI/Signals.h"

namespace {

using namespace Velmora::JuceVelmoraLib::DeclarativeUI;

/** An object that emits: one signal of a few signatures, registered under their names. */
struct Emitter : Signals
{
    Emitter()
    {
        // Each registration takes the address of a member, so the signals must stay where they are
        // as long as connections are made through this object.
        RegisterSignal("Height", e_void_int, &mHeight);
        RegisterSignal("Text", e_void_string, &mText);
        RegisterSignal("Clicked", e_void_void, &mClicked);
        RegisterSignal("Pair", e_void_string_string, &mPair);
        RegisterSignal("Range", e_void_double_double, &mRange);
    }
    Signal<void(int)> mHeight;
    Signal<void(const std::string&)> mText;
    Signal<void()> mClicked;
    Signal<void(const std::string&, const std::string&)> mPair;
    Signal<void(double, double)> mRange;
};

/** An object that accepts: its slots write what they receive into a shared journal. */
struct Receiver : Slots
{
    Receiver(std::string tag, std::vector<std::string>& journal) : mTag(std::move(tag)), mJournal(journal)
    {
        // The signature is spelled out because it cannot be deduced from a lambda. The slots
        // capture this, so a receiver must outlive its connections or be disconnected before it is
        // destroyed.
        RegisterSlot<void(int)>("SetWidth", e_void_int, [this](int v) { Note("SetWidth " + std::to_string(v)); });
        RegisterSlot<void(const std::string&)>("SetText", e_void_string,
                                                [this](const std::string& t) { Note("SetText " + t); });
        RegisterSlot<void()>("Open", e_void_void, [this] { Note("Open"); });
        RegisterSlot<void(const std::string&, const std::string&)>(
            "Join", e_void_string_string, [this](const std::string& a, const std::string& b) { Note(a + "+" + b); });
        RegisterSlot<void(double, double)>("Span", e_void_double_double, [this](double a, double b) {
            // The casts drop the decimals, so the journal shows "Span 3 9" rather than six digits
            // after each point.
            Note("Span " + std::to_string(int(a)) + " " + std::to_string(int(b)));
        });
    }
    // The tag in front tells the receivers apart in the shared journal, whose order is the order
    // of the calls.
    void Note(const std::string& what) { mJournal.push_back(mTag + ":" + what); }

    std::string mTag;
    // A reference, so the journal must be created before the receiver and outlive it.
    std::vector<std::string>& mJournal;
};

// The order of the members matters: the log capture stands first so that it is in place while the
// others register their names, and the journal comes before the two receivers that refer to it.
class SignalsSlots : public ::testing::Test
{
protected:
    GuiLogCapture mLog;
    std::vector<std::string> mJournal;
    Emitter mSource;
    Receiver mA{"A", mJournal};
    Receiver mB{"B", mJournal};
};

TEST_F(SignalsSlots, ConnectedByNameTheSlotReceivesTheEmittedValues)
{
    // The connector is a temporary; the connection stays in force after it is gone.
    EXPECT_TRUE(SignalConnector(&mSource, &mA).Connect("Height", "SetWidth"));
    EXPECT_TRUE(SignalConnector(&mSource, &mA).Connect("Text", "SetText"));
    EXPECT_TRUE(SignalConnector(&mSource, &mA).Connect("Clicked", "Open"));
    EXPECT_TRUE(SignalConnector(&mSource, &mA).Connect("Pair", "Join"));
    EXPECT_TRUE(SignalConnector(&mSource, &mA).Connect("Range", "Span"));
    mSource.mHeight(42);
    mSource.mText("preset");
    mSource.mClicked();
    mSource.mPair("a", "b");
    mSource.mRange(3.0, 9.0);
    EXPECT_EQ(mJournal, (std::vector<std::string>{"A:SetWidth 42", "A:SetText preset", "A:Open", "A:a+b", "A:Span 3 9"}));
    // One key for each of the five connections made above.
    EXPECT_EQ(mSource.GetConnectionKeys().size(), 5u);
    EXPECT_EQ(mLog.Count("| error "), 0);
}

TEST_F(SignalsSlots, RefusedConnectionsLogWhyAndAnswerFalse)
{
    struct Case { const char* signal; const char* slot; const char* message; };
    const Case cases[] = {
        {"Missing", "SetWidth", "The signal Missing does not exist in this component"},
        {"Height", "Missing", "The slot Missing does not exist in this component"},
        {"Height", "SetText", "The signal type e_void_int is not compatible with the slot type e_void_string"},
    };
    for (const Case& c : cases) {
        // Starts each row with an empty log, so the counts below belong to this row alone.
        mLog.Clear();
        SCOPED_TRACE(c.message);
        EXPECT_FALSE(SignalConnector(&mSource, &mA).Connect(c.signal, c.slot));
        EXPECT_FALSE(SignalConnector(&mSource, &mA).Disconnect(c.signal, c.slot));
        // Two, because Connect and Disconnect each refuse the pair with the same message.
        EXPECT_EQ(mLog.Count(c.message), 2);
        EXPECT_NE(mLog.Find(c.message).find("| description     | error  |"), std::string::npos) << mLog.Find(c.message);
    }
    // The last row cleared the log and used names that both exist, so the next lines start without
    // a trace of "Missing". They show that a failed lookup also logs an internal warning, besides
    // the error checked in the loop.
    EXPECT_EQ(mLog.Count("this signal is not registered: Missing"), 0) << "cleared";
    EXPECT_FALSE(SignalConnector(&mSource, &mA).Connect("Missing", "SetWidth"));
    EXPECT_NE(mLog.Find("this signal is not registered: Missing").find("| internal        | warning |"),
              std::string::npos);
    EXPECT_FALSE(SignalConnector(&mSource, &mA).Connect("Height", "Absent"));
    EXPECT_EQ(mLog.Count("this slot is not registered: Absent"), 1);
    // None of the refused attempts may leave a key behind.
    EXPECT_TRUE(mSource.GetConnectionKeys().empty());
}

TEST_F(SignalsSlots, SecondRegistrationKeepsTheFirstAndWarnsOnce)
{
    Signal<void(int)> second;
    // Both repeats are refused, the one with the same signature and the one with another, which
    // makes two warnings. The name stays bound to mHeight.
    mSource.RegisterSignal("Height", e_void_int, &second);
    mSource.RegisterSignal("Height", e_void_string, &mSource.mText);
    EXPECT_EQ(mLog.Count("signal is registered for the second time : Height"), 2);
    mA.RegisterSlot<void()>("Open", e_void_void, [] {});
    EXPECT_EQ(mLog.Count("slot is registered for the second time : Open"), 1);

    ASSERT_TRUE(SignalConnector(&mSource, &mA).Connect("Height", "SetWidth"));
    // Emitting on the signal that was turned away must reach nobody, although its name is
    // connected by now.
    second(5);
    EXPECT_TRUE(mJournal.empty()) << "the second signal is wired to nothing";
    mSource.mHeight(6);
    EXPECT_EQ(mJournal, std::vector<std::string>{"A:SetWidth 6"});

    // A signal and a slot of one name on one object are both registered, silently.
    struct Both : Signals, Slots
    {
        Both()
        {
            RegisterSignal("SetText", e_void_string, &mSignal);
            RegisterSlot<void(const std::string&)>("SetText", e_void_string, [](const std::string&) {});
        }
        Signal<void(const std::string&)> mSignal;
    };
    // Removes the warnings from above, which would otherwise be found by the count of "second
    // time" below.
    mLog.Clear();
    Both both;
    SignalSlotEntry entry;
    EXPECT_TRUE(both.GetSignal("SetText", entry));
    EXPECT_TRUE(both.HasSlot("SetText"));
    EXPECT_EQ(mLog.Count("second time"), 0);
}

TEST_F(SignalsSlots, APairConnectsOnceAndSlotsRunInConnectionOrder)
{
    ASSERT_TRUE(SignalConnector(&mSource, &mA).Connect("Height", "SetWidth"));
    // The same source, signal, destination and slot again: refused and logged, so one emission
    // does not call the slot twice.
    EXPECT_FALSE(SignalConnector(&mSource, &mA).Connect("Height", "SetWidth"));
    EXPECT_EQ(mLog.Count("connection already exists"), 1);
    ASSERT_TRUE(SignalConnector(&mSource, &mB).Connect("Height", "SetWidth"));
    EXPECT_EQ(mSource.GetConnectionKeys().size(), 2u) << "same slot name, two destinations: two keys";
    mSource.mHeight(1);
    EXPECT_EQ(mJournal, (std::vector<std::string>{"A:SetWidth 1", "B:SetWidth 1"}));

    mJournal.clear();
    // Ending and renewing A's connection moves it behind B's, which stayed in place, so the next
    // emission reaches B first.
    EXPECT_TRUE(SignalConnector(&mSource, &mA).Disconnect("Height", "SetWidth"));
    EXPECT_TRUE(SignalConnector(&mSource, &mA).Connect("Height", "SetWidth"));
    mSource.mHeight(2);
    EXPECT_EQ(mJournal, (std::vector<std::string>{"B:SetWidth 2", "A:SetWidth 2"})) << "reconnected at the back";
}

TEST_F(SignalsSlots, DisconnectEndsOnlyRecordedConnections)
{
    // Nothing is connected yet. Both names exist, so this is logged as a mere notice and not as an
    // error.
    EXPECT_FALSE(SignalConnector(&mSource, &mA).Disconnect("Height", "SetWidth"));
    EXPECT_NE(mLog.Find("connection does not exist").find("| internal        | notice |"), std::string::npos);

    ASSERT_TRUE(SignalConnector(&mSource, &mA).Connect("Height", "SetWidth"));
    EXPECT_TRUE(SignalConnector(&mSource, &mA).Disconnect("Height", "SetWidth"));
    mSource.mHeight(3);
    EXPECT_TRUE(mJournal.empty());
    // The key must go together with the connection; a key left behind would make the next Connect
    // fail as a duplicate.
    EXPECT_TRUE(mSource.GetConnectionKeys().empty());
    EXPECT_TRUE(SignalConnector(&mSource, &mA).Connect("Height", "SetWidth"));
    mSource.mHeight(4);
    EXPECT_EQ(mJournal, std::vector<std::string>{"A:SetWidth 4"});
}

TEST_F(SignalsSlots, NullSignalEmptySlotAndWrongHeldTypeAreRefused)
{
    // Registering a null signal or an empty function goes through; the refusal comes at Connect,
    // which logs it and returns false.
    mSource.RegisterSignal<void(int)>("Null", e_void_int, nullptr);
    mA.RegisterSlot<void(int)>("Empty", e_void_int, {});
    EXPECT_FALSE(SignalConnector(&mSource, &mA).Connect("Null", "SetWidth"));
    EXPECT_EQ(mLog.Count("any_cast<boost::signals2::signal<??? *> failed "), 1);
    EXPECT_FALSE(SignalConnector(&mSource, &mA).Connect("Height", "Empty"));
    EXPECT_EQ(mLog.Count("any_cast<boost::signals2::slot<??? *> failed "), 1);
    EXPECT_TRUE(mSource.GetConnectionKeys().empty());

    // A registration whose number does not match its object: the typed connection's cast throws.
    mSource.RegisterSignal("Lying", e_void_string, &mSource.mHeight);
    // Both sides claim e_void_string, so the comparison of types passes and the mismatch shows
    // only when the held pointer to a void(int) signal is cast. Unlike the refusals above, this
    // leaves Connect as an exception.
    EXPECT_THROW(SignalConnector(&mSource, &mA).Connect("Lying", "SetText"), boost::bad_any_cast);
    // The exception must not leave a key for a connection that was not made.
    EXPECT_TRUE(mSource.GetConnectionKeys().empty());

    // A number outside the nine signatures.
    mSource.RegisterSignal("Odd", static_cast<SignalType>(9), &mSource.mHeight);
    // The slot carries the same number 9 as the signal, so the types agree and the attempt gets as
    // far as the choice of signature, where no case fits.
    mA.RegisterSlot<void(int)>("OddSlot", static_cast<SignalType>(9), [](int) {});
    EXPECT_FALSE(SignalConnector(&mSource, &mA).Connect("Odd", "OddSlot"));
    EXPECT_EQ(mLog.Count("This signal type does not exist"), 1);
}

TEST_F(SignalsSlots, ASlotCanBeCalledDirectlyFromItsEntry)
{
    SignalSlotEntry entry;
    ASSERT_TRUE(mA.GetSlot("SetWidth", entry));
    EXPECT_EQ(entry.type, e_void_int);
    // The entry holds the function itself, so it can be called without a signal or a connection.
    // The cast must name the exact signature; the next check shows that another one throws.
    boost::any_cast<SlotFunction<void(int)>>(entry.object)(7);
    EXPECT_EQ(mJournal, std::vector<std::string>{"A:SetWidth 7"});
    EXPECT_THROW(boost::any_cast<SlotFunction<void()>>(entry.object), boost::bad_any_cast);
}

TEST_F(SignalsSlots, DestroyingTheSourceEndsItsConnections)
{
    auto source = std::make_unique<Emitter>();
    ASSERT_TRUE(SignalConnector(source.get(), &mA).Connect("Height", "SetWidth"));
    // Points into source, so it may be used only until source is reset further down.
    Signal<void(int)>* signalOfB = nullptr;
    {
        // A second source wired to B; B is torn down first, after its connections are listed and
        // ended by name, so the living source calls nothing of it.
        auto destination = std::make_unique<Receiver>("Gone", mJournal);
        ASSERT_TRUE(SignalConnector(source.get(), destination.get()).Connect("Height", "SetWidth"));
        // A key holds source, signal name, destination and slot name, in that order. The filter on
        // the destination leaves mA's connection to the same signal alone.
        for (const ConnectionKey& key : source->GetConnectionKeys()) {
            if (std::get<2>(key) == destination.get()) {
                EXPECT_TRUE(SignalConnector(source.get(), destination.get())
                                .Disconnect(std::get<1>(key), std::get<3>(key)));
            }
        }
        signalOfB = &source->mHeight;
    }
    (*signalOfB)(8);
    // One entry, from mA: the slot of the destroyed receiver captured its this pointer, and its
    // connection was ended while the object still existed.
    EXPECT_EQ(mJournal, std::vector<std::string>{"A:SetWidth 8"});

    // Now the source goes first while the receiver stays. mA must then accept a connection from a
    // new source under the same names.
    source.reset();
    mJournal.clear();
    Emitter other;
    ASSERT_TRUE(SignalConnector(&other, &mA).Connect("Height", "SetWidth"));
    other.mHeight(9);
    EXPECT_EQ(mJournal, std::vector<std::string>{"A:SetWidth 9"}) << "the destination lives on unaffected";
}

TEST(SignatureNames, FollowTheSignatureNumbers)
{
    const std::pair<SignalType, const char*> cases[] = {
        {e_void_void, "e_void_void"},
        {e_void_int, "e_void_int"},
        {e_void_int_int, "e_void_int_int"},
        {e_void_int_float, "e_void_int_float"},
        {e_void_string, "e_void_string"},
        {e_void_string_string, "e_void_string_string"},
        {e_void_string_int, "e_void_string_int"},
        {e_void_double, "e_void_double"},
        {e_void_double_double, "e_void_double_double"},
    };
    // The names are looked up by the number of the signature, so their order must follow the
    // enumeration.
    for (const auto& [number, name] : cases)
        EXPECT_EQ(kSignalTypeNames[number], name);
}

} // namespace

namespace {

TEST_F(SignalsSlots, ConnectionsOfASourceEndByTheirKeysAndSignalKindsAreLookedUp)
{
    ASSERT_TRUE(SignalConnector(&mSource, &mA).Connect("Height", "SetWidth"));
    ASSERT_TRUE(SignalConnector(&mSource, &mB).Connect("Height", "SetWidth"));
    EXPECT_EQ(mSource.GetConnections().size(), 2u);
    Emitter other;
    // Built by hand with the same four parts as a recorded key, so it stands for the connection to
    // mA.
    const ConnectionKey toA(&mSource, "Height", &mA, "SetWidth");
    // The key names mSource as its source, so ending it through another emitter is refused, even
    // though that one has a "Height" signal too.
    EXPECT_FALSE(DisconnectFromSource(&other, toA));
    // A key without a destination matches no recorded connection.
    EXPECT_FALSE(DisconnectFromSource(&mSource, ConnectionKey(&mSource, "Height", nullptr, "SetWidth")));
    EXPECT_TRUE(DisconnectFromSource(&mSource, toA));
    // The first call removed the record, so the same key finds nothing the second time.
    EXPECT_FALSE(DisconnectFromSource(&mSource, toA));
    mSource.mHeight(5);
    EXPECT_EQ(mJournal, std::vector<std::string>{"B:SetWidth 5"});

    // Starts with a type other than the expected one, so the check proves that GetType wrote its
    // result.
    SignalType type = e_void_void;
    EXPECT_TRUE(mSource.GetType("Range", type));
    EXPECT_EQ(type, e_void_double_double);
    EXPECT_FALSE(mSource.GetType("Missing", type));
    EXPECT_TRUE(mLog.Contains("this signal is not registered: Missing"));
}

} // namespace
