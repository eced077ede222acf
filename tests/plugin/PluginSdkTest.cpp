// The binary interface as the header declares it: every C++ declaration sits in the slot the interface
// gives it, at the same place as in the C tables, and the identifiers are the interface's.

#include "plugin/TovalundPluginSdk.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

// The table slot a pointer to a virtual member function names (the platform's C++ ABI stores
// 1 + the slot's byte offset in the table).
template <class F>
size_t VirtualSlot(F member) {
    // A pointer to member function on this ABI is two words: the first holds either a function's
    // address or, for a virtual function, 1 plus the slot's byte offset in the table. The second
    // word is not read.
    static_assert(sizeof(F) == 2 * sizeof(void*));
    uintptr_t raw[2] = {};
    std::memcpy(raw, &member, sizeof(member));
    // A remainder of 1 marks a table offset. A plain function's address would show up here as a
    // wrong slot, not as a crash.
    EXPECT_EQ(raw[0] % sizeof(void*), 1u) << "not a virtual function";
    // With 8-byte pointers, a member in slot 3 sits at byte offset 24, so the first word is 25 and
    // (25 - 1) / 8 gives 3.
    return (raw[0] - 1) / sizeof(void*);
}

// One member checked three ways. The test passes only when the C++ class and the C table both
// agree with the number the interface gives.
struct SlotCase {
    const char* name;
    size_t declared; // where the C++ class puts it
    size_t table;    // where the C table puts it
    size_t expected; // where the interface puts it
};

// The name is stringized for the failure message. The C table's slot comes from the member's byte
// offset in the table struct over the pointer size, for example offset 24 / 8 = 3, which is the
// same measure VirtualSlot takes from the C++ side.
#define SLOT(Iface, Vtbl, Name, n)                                                                           \
    { #Iface "::" #Name, VirtualSlot(&Iface::Name), offsetof(Vtbl, Name) / sizeof(void*), n }

TEST(PluginSdk, EverySlotIsWhereTheInterfaceAndTheCTablesPutIt) {
    // Slots 0 to 2 are the base's AddRef, Release and QueryInterface, so each derived interface
    // starts its own members at 3. The internal note interface's GetInternal is checked against
    // the note's C table at 17, right after Mirror. The command interface lists its base members
    // again so that its table is checked from 0.
    const SlotCase cases[] = {
        SLOT(ITovalundPluginBase, ITovalundPluginBaseVtbl, AddRef, 0),
        SLOT(ITovalundPluginBase, ITovalundPluginBaseVtbl, Release, 1),
        SLOT(ITovalundPluginBase, ITovalundPluginBaseVtbl, QueryInterface, 2),

        SLOT(ITovalundPluginContext, ITovalundPluginContextVtbl, GetDocument, 3),
        SLOT(ITovalundPluginContext, ITovalundPluginContextVtbl, GetWindow, 4),
        SLOT(ITovalundPluginContext, ITovalundPluginContextVtbl, GetCursorTick, 5),
        SLOT(ITovalundPluginContext, ITovalundPluginContextVtbl, Refresh, 6),

        SLOT(ITovalundPluginDocument, ITovalundPluginDocumentVtbl, GetChart, 3),
        SLOT(ITovalundPluginDocument, ITovalundPluginDocumentVtbl, GetUndoBuffer, 4),

        SLOT(ITovalundPluginUndoBuffer, ITovalundPluginUndoBufferVtbl, BeginGroup, 3),
        SLOT(ITovalundPluginUndoBuffer, ITovalundPluginUndoBufferVtbl, Commit, 4),
        SLOT(ITovalundPluginUndoBuffer, ITovalundPluginUndoBufferVtbl, Cancel, 5),
        SLOT(ITovalundPluginUndoBuffer, ITovalundPluginUndoBufferVtbl, Undo, 6),
        SLOT(ITovalundPluginUndoBuffer, ITovalundPluginUndoBufferVtbl, Redo, 7),
        SLOT(ITovalundPluginUndoBuffer, ITovalundPluginUndoBufferVtbl, CanUndo, 8),
        SLOT(ITovalundPluginUndoBuffer, ITovalundPluginUndoBufferVtbl, CanRedo, 9),
        SLOT(ITovalundPluginUndoBuffer, ITovalundPluginUndoBufferVtbl, IsInGroup, 10),

        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, CreateNote, 3),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, GetNoteCount, 4),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, GetNote, 5),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, AddNote, 6),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, RemoveNote, 7),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, ShiftAllTicks, 8),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, CreateEvent, 9),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, AddEvent, 10),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, RemoveEvent, 11),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, GetTimelineSpeed, 12),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, GetNoteSpeedModifier, 13),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, GetBpm, 14),
        SLOT(ITovalundPluginChart, ITovalundPluginChartVtbl, GetBeatChange, 15),

        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, GetId, 3),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, GetProperties, 4),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, SetProperties, 5),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, GetChildCount, 6),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, GetChild, 7),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, GetParent, 8),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, AddChild, 9),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, RemoveChild, 10),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, Clone, 11),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, CopyFrom, 12),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, CopyTo, 13),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, GetRoot, 14),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, ShiftChildrenTick, 15),
        SLOT(ITovalundPluginNote, ITovalundPluginNoteVtbl, Mirror, 16),
        SLOT(ITovalundPluginNoteInternal, ITovalundPluginNoteVtbl, GetInternal, 17),

        SLOT(ITovalundPluginEvent, ITovalundPluginEventVtbl, GetId, 3),
        SLOT(ITovalundPluginEvent, ITovalundPluginEventVtbl, GetValues, 4),
        SLOT(ITovalundPluginEvent, ITovalundPluginEventVtbl, SetValues, 5),
        SLOT(ITovalundPluginEvent, ITovalundPluginEventVtbl, CopyFrom, 6),
        SLOT(ITovalundPluginEvent, ITovalundPluginEventVtbl, CopyTo, 7),
        SLOT(ITovalundPluginEvent, ITovalundPluginEventVtbl, GetInternal, 8),

        SLOT(ITovalundPluginCommand, ITovalundPluginCommandVtbl, AddRef, 0),
        SLOT(ITovalundPluginCommand, ITovalundPluginCommandVtbl, Release, 1),
        SLOT(ITovalundPluginCommand, ITovalundPluginCommandVtbl, QueryInterface, 2),
        SLOT(ITovalundPluginCommand, ITovalundPluginCommandVtbl, GetName, 3),
        SLOT(ITovalundPluginCommand, ITovalundPluginCommandVtbl, Invoke, 4),
    };
    // Both checks run for every case, even after one fails, so a single run reports every
    // misplaced member.
    for (const SlotCase& c : cases) {
        EXPECT_EQ(c.declared, c.expected) << c.name << " is declared in the wrong place";
        // A C plug-in calls by table position. A member that is right in C++ but wrong here would
        // send such a plug-in to the wrong function.
        EXPECT_EQ(c.table, c.expected) << c.name << " is in the wrong place of its C table";
    }
    // Kind interfaces add nothing to the event's slots.
    EXPECT_EQ(VirtualSlot(&ITovalundPluginEventBpm::GetInternal), 8u);
    // Both kind interfaces report the same slots as the event interface (GetInternal at 8,
    // SetValues at 5), so they add no entries before those slots.
    EXPECT_EQ(VirtualSlot(&ITovalundPluginEventBeatChange::SetValues), 5u);
}

#undef SLOT

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" as the 16 bytes of the identifier.
TovalundGuid ParseGuid(const std::string& text) {
    // Takes `digits` hex characters starting at `at`. std::stoul throws if no hex digit is found
    // there, which fails the test.
    auto hex = [&text](size_t at, size_t digits) {
        return static_cast<uint32_t>(std::stoul(text.substr(at, digits), nullptr, 16));
    };
    TovalundGuid g{};
    // The positions count the opening brace. Characters 1 to 8 are the first field, 10 to 13 the
    // second, 15 to 18 the third, and 20 to 23 the first two bytes of data4.
    g.data1 = hex(1, 8);
    g.data2 = static_cast<uint16_t>(hex(10, 4));
    g.data3 = static_cast<uint16_t>(hex(15, 4));
    g.data4[0] = static_cast<uint8_t>(hex(20, 2));
    g.data4[1] = static_cast<uint8_t>(hex(22, 2));
    // Characters 25 to 36 are the last group of twelve hex digits, read two at a time into
    // data4[2] through data4[7].
    for (size_t i = 0; i < 6; ++i) {
        g.data4[2 + i] = static_cast<uint8_t>(hex(25 + 2 * i, 2));
    }
    return g;
}

// Each identifier must equal its text byte for byte. Its first eight bytes (data1, data2, data3)
// must also be unique among the twelve.
TEST(PluginSdk, IdentifiersAreTheInterfacesOwnAndDifferInTheirFirstEightBytes) {
    const std::pair<const TovalundGuid*, std::string> cases[] = {
        {&IID_ITovalundPluginBase, "{B2F76848-FB04-4CFC-9E5A-B5E4FD4747CA}"},
        {&IID_ITovalundPluginContext, "{577C993C-679C-4ECD-B205-31C64E574DB2}"},
        {&IID_ITovalundPluginDocument, "{F90DCE72-71CA-412D-94CE-B4AE89FE5A12}"},
        {&IID_ITovalundPluginChart, "{6DB9DD3F-631B-4496-BF5B-535FF1F0EEB0}"},
        {&IID_ITovalundPluginUndoBuffer, "{E9200B48-FEE7-4332-9811-E4B63B96508F}"},
        {&IID_ITovalundPluginNote, "{7BF6174E-DDF7-498C-AE30-A92DCE2B94D9}"},
        {&IID_ITovalundPluginNoteInternal, "{46EF4465-7E1C-418E-A9C1-6B7B38A07B08}"},
        {&IID_ITovalundPluginEvent, "{EF0F83B1-0F11-44D4-BB49-CDA1D09FF61E}"},
        {&IID_ITovalundPluginEventTimelineSpeed, "{8A7C2E24-F055-4F41-A7A4-2F7369E633FE}"},
        {&IID_ITovalundPluginEventNoteSpeedModifier, "{F1656785-2F74-4EFB-8ABB-9016940EFAD1}"},
        {&IID_ITovalundPluginEventBpm, "{D25BEE92-CA99-4D62-A961-26BFFD5B6EEE}"},
        {&IID_ITovalundPluginEventBeatChange, "{F4C8269E-0C08-46A8-96F6-F2AAAF78642D}"},
    };
    // Holds the first eight bytes of each identifier seen so far as raw bytes. A failed insert
    // means two interfaces share that prefix.
    std::set<std::string> prefixes;
    for (const auto& [iid, text] : cases) {
        const TovalundGuid expected = ParseGuid(text);
        EXPECT_EQ(std::memcmp(iid, &expected, sizeof expected), 0) << text;
        EXPECT_TRUE(prefixes.insert(std::string(reinterpret_cast<const char*>(iid), 8)).second) << text;
    }
    // The usual layout: the first field in the machine's byte order.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&IID_ITovalundPluginBase);
    // data1 is 0xB2F76848. On a little-endian machine its lowest byte comes first, so byte 0 is
    // 0x48 and byte 3 is 0xB2.
    EXPECT_EQ(bytes[0], 0x48);
    EXPECT_EQ(bytes[3], 0xB2);
    // Byte 15 is the last of data4, the final two hex digits of the text, which here is 0xCA.
    EXPECT_EQ(bytes[15], 0xCA);
}

} // namespace
