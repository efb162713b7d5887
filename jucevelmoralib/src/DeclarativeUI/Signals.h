#pragma once
// Named signals and slots: how the objects of the editor talk to each other without knowing each
// other's classes. An object lists what it emits in its Signals registry and what it accepts in its
// Slots registry; a GUI description (or code) joins a signal and a slot of the same signature by
// their names through a SignalConnector, which records the connection in the source's table.
//
// A signal is a boost::signals2::signal owned by the registering object (the registry holds its
// address); a slot is a std::function copied into the registry. Both are held type-erased in a
// boost::any beside their signature number. Registries and tables take no lock: they are used on
// the message thread. Each signal has the Boost.Signals2 mutex of its own.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>

#include <boost/any.hpp>
#include <boost/function.hpp>
#include <boost/signals2/signal.hpp>

#include "log/Log.h"
#include "log/LogLocation.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

/** The nine signatures a signal or slot may have; every one returns nothing. */
enum SignalType : std::int32_t
{
    e_void_void = 0,
    e_void_int = 1,
    e_void_int_int = 2,
    e_void_int_float = 3,
    e_void_string = 4,
    e_void_string_string = 5,
    e_void_string_int = 6,
    e_void_double = 7,
    e_void_double_double = 8
};

/** The function type of each signature number. */
template <int Number> struct SignatureOf;
template <> struct SignatureOf<e_void_void> { using type = void(); };
template <> struct SignatureOf<e_void_int> { using type = void(int); };
template <> struct SignatureOf<e_void_int_int> { using type = void(int, int); };
template <> struct SignatureOf<e_void_int_float> { using type = void(int, float); };
template <> struct SignatureOf<e_void_string> { using type = void(const std::string&); };
template <> struct SignatureOf<e_void_string_string> { using type = void(const std::string&, const std::string&); };
template <> struct SignatureOf<e_void_string_int> { using type = void(const std::string&, int); };
template <> struct SignatureOf<e_void_double> { using type = void(double); };
template <> struct SignatureOf<e_void_double_double> { using type = void(double, double); };

/** The signal and slot objects of one signature. */
template <class Sig> using Signal = boost::signals2::signal<Sig>;
template <class Sig> using SlotFunction = std::function<Sig>;

/** One registered signal or slot. `object` holds the signal's address (not owned) in a Signals
    registry, a copy of the slot function in a Slots registry. */
struct SignalSlotEntry
{
    std::string name;
    SignalType type = e_void_void;
    boost::any object;
};

/** A signal made on first use: an object with many signals that are rarely connected (every
    component of an editor) pays nothing for the ones nobody joins. Emitting one never made does
    nothing, as emitting a signal without slots does. */
template <class Sig> class OnDemandSignal
{
public:
    /** The signal, made now if it was not yet. */
    Signal<Sig>* Get() const
    {
        if (mSignal == nullptr)
            mSignal = std::make_unique<Signal<Sig>>();
        return mSignal.get();
    }
    template <class... Args> void operator()(Args&&... args) const
    {
        if (mSignal != nullptr)
            (*mSignal)(std::forward<Args>(args)...);
    }
    void disconnect_all_slots()
    {
        if (mSignal != nullptr)
            mSignal->disconnect_all_slots();
    }

private:
    mutable std::unique_ptr<Signal<Sig>> mSignal;
};

/** One of the signals or slots every object of class Owner has (see Signals::GetSharedSignal): its
    signature and how to make its entry's object for one of them. */
template <class Owner> struct SharedEntry
{
    SignalType type;
    boost::any (*make)(Owner&);
};
template <class Owner> using SharedEntryTable = std::map<std::string, SharedEntry<Owner>>;

/** Answers `name` from `table`: true when it is there, its entry (bound to `owner`) copied into
    `outEntry` unless null. */
template <class Owner>
bool FindSharedEntry(const SharedEntryTable<Owner>& table, const std::string& name, Owner& owner,
                     SignalSlotEntry* outEntry)
{
    const auto found = table.find(name);
    if (found == table.end())
        return false;
    if (outEntry != nullptr)
        *outEntry = SignalSlotEntry{name, found->second.type, found->second.make(owner)};
    return true;
}

/** Signals and slots one object answers for another's registries: a mixin's, on the component
    it is part of, answered from one table rather than entered in each component's registries. */
class ISharedEntries
{
public:
    virtual ~ISharedEntries() = default;
    /** True when `name` is one of these signals (slots), its entry copied into `outEntry` unless
        null. */
    virtual bool FindSharedSignal(const std::string& name, SignalSlotEntry* outEntry) const = 0;
    virtual bool FindSharedSlot(const std::string& name, SignalSlotEntry* outEntry) const = 0;
};

class Signals;
class Slots;

/** Source object, signal name, destination object, slot name; ordered element by element (the
    objects by address). */
using ConnectionKey = std::tuple<const Signals*, std::string, const Slots*, std::string>;

/** What an object emits, by name, and the connections made from its signals. */
class Signals
{
    friend class SignalConnector;

public:
    Signals() = default;
    /** Frees the entries and the table; disconnects nothing (the signals do that as they go). */
    virtual ~Signals() = default;
    Signals(const Signals&) = delete;
    Signals& operator=(const Signals&) = delete;

    /** Enters `signal` under `name`; a name already present keeps its first entry and logs a
        warning. */
    template <class Sig>
    void RegisterSignal(std::string name, SignalType type, Signal<Sig>* signal)
    {
        if (mSignalEntries.count(name) != 0 || GetSharedSignal(name, nullptr)) {
            CLog::Instance()->Log("internal", 3, HARVEN_LOG_LOCATION, "signal is registered for the second time : ",
                                  name);
            return;
        }
        SignalSlotEntry entry{name, type, boost::any(signal)};
        mSignalEntries.emplace(std::move(name), std::move(entry));
    }

    /** Copies the entry of `name` into `outEntry`; false (logged, `outEntry` untouched) when the
        name is not registered. */
    bool GetSignal(const std::string& name, SignalSlotEntry& outEntry) const;

    /** Copies of the keys of the connection table, in key order. */
    std::set<ConnectionKey> GetConnectionKeys() const;

    /** The kind of the signal `name`; false (logged as GetSignal does) when it is not registered. */
    bool GetType(std::string name, SignalType& outType) const;

    /** A copy of the connection table. */
    std::map<ConnectionKey, boost::signals2::connection> GetConnections() const { return mConnections; }

    /** Ends the recorded connection of `key`; false when there is none. */
    bool DisconnectConnection(const ConnectionKey& key);

protected:
    /** The signals every object of a class has, answered on request rather than entered one by one
        for each object: true when `name` is one of them, its entry then copied into `outEntry`
        (unless null). They count as registered first. None by default. */
    virtual bool GetSharedSignal(const std::string& /*name*/, SignalSlotEntry* /*outEntry*/) const { return false; }

private:
    std::map<std::string, SignalSlotEntry> mSignalEntries;
    std::map<ConnectionKey, boost::signals2::connection> mConnections;
};

/** What an object accepts, by name. */
class Slots
{
public:
    Slots() = default;
    /** Frees the entries with their function copies; touches no connection. */
    virtual ~Slots() = default;
    Slots(const Slots&) = delete;
    Slots& operator=(const Slots&) = delete;

    /** Enters a copy of `slot` under `name`; a name already present keeps its first entry and logs
        a warning. */
    template <class Sig>
    void RegisterSlot(std::string name, SignalType type, SlotFunction<Sig> slot)
    {
        if (mSlotEntries.count(name) != 0 || GetSharedSlot(name, nullptr)) {
            CLog::Instance()->Log("internal", 3, HARVEN_LOG_LOCATION, "slot is registered for the second time : ",
                                  name);
            return;
        }
        SignalSlotEntry entry{name, type, boost::any(std::move(slot))};
        mSlotEntries.emplace(std::move(name), std::move(entry));
    }

    /** Copies the entry of `name` (with its function) into `outEntry`; false (logged, `outEntry`
        untouched) when the name is not registered. */
    bool GetSlot(const std::string& name, SignalSlotEntry& outEntry) const;

    /** True when a slot of that name is registered; logs nothing. */
    bool HasSlot(const std::string& name) const { return mSlotEntries.count(name) != 0 || GetSharedSlot(name, nullptr); }

protected:
    /** The slots every object of a class has, made on request (a function bound to this object)
        rather than entered one by one for each object: true when `name` is one of them, its entry
        then copied into `outEntry` (unless null). They count as registered first. None by default. */
    virtual bool GetSharedSlot(const std::string& /*name*/, SignalSlotEntry* /*outEntry*/) const { return false; }

private:
    std::map<std::string, SignalSlotEntry> mSlotEntries;
};

/** Joins one signal of a source and one slot of a destination by name, or parts them. Built on
    the stack for one operation; the connection table used is always the source's. */
class SignalConnector
{
public:
    SignalConnector(Signals* source, Slots* destination) : mSignals(source), mSlots(destination) {}
    virtual ~SignalConnector() {}

    /** Looks both names up and compares their signatures; false, logged, when a name is missing or
        the signatures differ. */
    bool CheckConnection(const std::string& signalName, const std::string& slotName, SignalSlotEntry& outSignal,
                         SignalSlotEntry& outSlot);

    /** Connects the named signal to the named slot. False when the check fails or the typed
        connection refuses; a held object of the wrong type raises boost::bad_any_cast. */
    bool Connect(const std::string& signalName, const std::string& slotName);

    /** Ends the connection of the named signal and slot; false when the check fails or the pair is
        not connected. */
    bool Disconnect(const std::string& signalName, const std::string& slotName);

    /** Connects the signal of `signalEntry` to the function of `slotEntry` at the back of its slot
        list and records it under the key of both names; false, logged, for a null signal address,
        an empty function or a pair already connected. */
    template <class Sig>
    bool Connect(Signals* source, Slots* destination, SignalSlotEntry& signalEntry, SignalSlotEntry& slotEntry)
    {
        Signal<Sig>* signal = boost::any_cast<Signal<Sig>*>(signalEntry.object);
        if (signal == nullptr) {
            CLog::Instance()->Log("internal", 4, HARVEN_LOG_LOCATION, "any_cast<boost::signals2::signal<??? *> failed ");
            return false;
        }
        SlotFunction<Sig> function = boost::any_cast<SlotFunction<Sig>>(slotEntry.object);
        if (!function) {
            CLog::Instance()->Log("internal", 4, HARVEN_LOG_LOCATION, "any_cast<boost::signals2::slot<??? *> failed ");
            return false;
        }
        ConnectionKey key(source, signalEntry.name, destination, slotEntry.name);
        if (mSignals->mConnections.count(key) != 0) {
            CLog::Instance()->Log("internal", 4, HARVEN_LOG_LOCATION, "connection already exists");
            return false;
        }
        typename Signal<Sig>::slot_type slot{boost::function<Sig>(std::move(function))};
        mSignals->mConnections.emplace(std::move(key), signal->connect(slot, boost::signals2::at_back));
        return true;
    }

    /** Ends the recorded connection of the two entries' names; false, logged as a notice, when
        there is none. */
    template <class Sig>
    bool Disconnect(Signals* source, Slots* destination, SignalSlotEntry& signalEntry, SignalSlotEntry& slotEntry)
    {
        return DisconnectKey(ConnectionKey(source, signalEntry.name, destination, slotEntry.name));
    }

private:
    /** Checks the two names, then calls `typed` (signature tag, signal entry, slot entry) with the
        signal's signature. */
    template <class Typed>
    bool ByNames(const std::string& signalName, const std::string& slotName, Typed&& typed);
    bool DisconnectKey(const ConnectionKey& key);

    Signals* mSignals; ///< source, not owned
    Slots* mSlots;     ///< destination, not owned
};

/** Ends the connection `key` of `source`: false when the key is not the source's or has no
    destination, or when that connection does not exist. */
bool DisconnectFromSource(Signals* source, const ConnectionKey& key);

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
