// Boost.Signals2's connect compares an optional group key that GCC 12 wrongly reports as maybe
// uninitialised once inlined here (slots without a group never read it).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "jucevelmoralib/src/DeclarativeUI/Signals.h"

#include "jucevelmoralib/src/DeclarativeUI/DeclarativeUINames.h"

namespace Velmora::JuceVelmoraLib::DeclarativeUI {

namespace {

/** The signature name of a number, for messages; a number outside 0-8 gives its decimal text. */
std::string SignatureName(std::int32_t type)
{
    // The range test keeps the index inside the name table, since an entry carries whatever number
    // its registrant passed: 3 gives kSignalTypeNames[3], 9 gives the text "9".
    if (type >= 0 && type < kSignalTypeCount)
        return kSignalTypeNames[type];
    return std::to_string(type);
}

/** Calls `operation` with the signature of `type` (0-8); false for any other number. */
template <class Operation>
bool DispatchBySignature(std::int32_t type, Operation&& operation)
{
    // The switch turns a run-time number into a compile-time tag: the chosen case passes an empty
    // SignatureOf object, whose nested type the generic lambdas below read through decltype. A new
    // signature needs a case here besides its enumerator and its SignatureOf specialisation, or it
    // lands in the default branch.
    switch (type) {
    case e_void_void: return operation(SignatureOf<e_void_void>{});
    case e_void_int: return operation(SignatureOf<e_void_int>{});
    case e_void_int_int: return operation(SignatureOf<e_void_int_int>{});
    case e_void_int_float: return operation(SignatureOf<e_void_int_float>{});
    case e_void_string: return operation(SignatureOf<e_void_string>{});
    case e_void_string_string: return operation(SignatureOf<e_void_string_string>{});
    case e_void_string_int: return operation(SignatureOf<e_void_string_int>{});
    case e_void_double: return operation(SignatureOf<e_void_double>{});
    case e_void_double_double: return operation(SignatureOf<e_void_double_double>{});
    default:
        CLog::Instance()->Log("description", 4, HARVEN_LOG_LOCATION, "This signal type does not exist");
        return false;
    }
}

/** Copies the entry of `name` into `outEntry`; logs `notRegistered` + name and answers false when
    there is none. */
bool CopyEntry(const std::map<std::string, SignalSlotEntry>& entries, const std::string& name,
               SignalSlotEntry& outEntry, const char* notRegistered)
{
    const auto found = entries.find(name);
    if (found == entries.end()) {
        CLog::Instance()->Log("internal", 3, HARVEN_LOG_LOCATION, notRegistered, name);
        return false;
    }
    // For a signal this copies an address, for a slot the whole std::function with its captures.
    outEntry = found->second;
    return true;
}

} // namespace

bool Signals::GetSignal(const std::string& name, SignalSlotEntry& outEntry) const
{
    // Shared entries are asked only when the own map lacks the name, and a hit there stays silent.
    // A name found in neither place goes on to CopyEntry, whose failed lookup writes the log line.
    if (mSignalEntries.count(name) == 0 && GetSharedSignal(name, &outEntry))
        return true;
    return CopyEntry(mSignalEntries, name, outEntry, "this signal is not registered: ");
}

std::set<ConnectionKey> Signals::GetConnectionKeys() const
{
    std::set<ConnectionKey> keys;
    // The map runs in key order, so the end of the set is the right hint for every insertion.
    for (const auto& connection : mConnections)
        keys.insert(keys.end(), connection.first);
    return keys;
}

bool Signals::GetType(std::string name, SignalType& outType) const
{
    SignalSlotEntry entry;
    if (!GetSignal(name, entry))
        return false;
    outType = entry.type;
    return true;
}

bool DisconnectFromSource(Signals* source, const ConnectionKey& key)
{
    // The table belongs to the source, so a key that names another source is refused before a
    // connector is built.
    if (std::get<0>(key) != source || std::get<2>(key) == nullptr)
        return false;
    // The connector looks both names up again, so the destination must still exist and still offer
    // the slot.
    return SignalConnector(source, const_cast<Slots*>(std::get<2>(key))).Disconnect(std::get<1>(key), std::get<3>(key));
}

bool Slots::GetSlot(const std::string& name, SignalSlotEntry& outEntry) const
{
    if (mSlotEntries.count(name) == 0 && GetSharedSlot(name, &outEntry))
        return true;
    return CopyEntry(mSlotEntries, name, outEntry, "this slot is not registered: ");
}

bool SignalConnector::CheckConnection(const std::string& signalName, const std::string& slotName,
                                      SignalSlotEntry& outSignal, SignalSlotEntry& outSlot)
{
    // The signal is tested first, so when both names are missing only the signal is reported.
    if (!mSignals->GetSignal(signalName, outSignal)) {
        CLog::Instance()->Log("description", 4, HARVEN_LOG_LOCATION, "The signal ", signalName,
                              " does not exist in this component");
        return false;
    }
    if (!mSlots->GetSlot(slotName, outSlot)) {
        CLog::Instance()->Log("description", 4, HARVEN_LOG_LOCATION, "The slot ", slotName,
                              " does not exist in this component");
        return false;
    }
    // The numbers must be equal and nothing is converted: an e_void_int signal (1) cannot drive an
    // e_void_double slot (7).
    if (outSignal.type != outSlot.type) {
        CLog::Instance()->Log("description", 4, HARVEN_LOG_LOCATION, "The signal type ", SignatureName(outSignal.type),
                              " is not compatible with the slot type ", SignatureName(outSlot.type));
        return false;
    }
    return true;
}

template <class Typed>
bool SignalConnector::ByNames(const std::string& signalName, const std::string& slotName, Typed&& typed)
{
    SignalSlotEntry signalEntry, slotEntry;
    if (!CheckConnection(signalName, slotName, signalEntry, slotEntry))
        return false;
    // Dispatching on the signal's number is enough, because CheckConnection has just proved that
    // the slot has the same one.
    return DispatchBySignature(signalEntry.type,
                               [&](auto signature) { return typed(signature, signalEntry, slotEntry); });
}

bool SignalConnector::Connect(const std::string& signalName, const std::string& slotName)
{
    return ByNames(signalName, slotName, [this](auto signature, SignalSlotEntry& signal, SignalSlotEntry& slot) {
        return Connect<typename decltype(signature)::type>(mSignals, mSlots, signal, slot);
    });
}

bool SignalConnector::Disconnect(const std::string& signalName, const std::string& slotName)
{
    return ByNames(signalName, slotName, [this](auto signature, SignalSlotEntry& signal, SignalSlotEntry& slot) {
        return Disconnect<typename decltype(signature)::type>(mSignals, mSlots, signal, slot);
    });
}

bool SignalConnector::DisconnectKey(const ConnectionKey& key)
{
    if (mSignals->DisconnectConnection(key))
        return true;
    CLog::Instance()->Log("internal", 2, HARVEN_LOG_LOCATION, "connection does not exist");
    return false;
}

bool Signals::DisconnectConnection(const ConnectionKey& key)
{
    const auto found = mConnections.find(key);
    if (found == mConnections.end())
        return false;
    // Erasing alone would leave the slot being called, because a plain boost connection does not
    // disconnect when it is destroyed.
    found->second.disconnect();
    mConnections.erase(found);
    return true;
}

} // namespace Velmora::JuceVelmoraLib::DeclarativeUI
