/*
 * Checks the mapping from a message-box type word and prompt id to what the box shows.
 * SplitMessageBoxPrompt divides the prompt into an instruction and content, and
 * BuildMessageBoxStyle turns the same type into buttons, a default, an icon and whether the box
 * can be cancelled. CommonButtonIds and CommonButtonCaptionId expand the style's common-button
 * mask into ids and caption ids, which the second test uses to rebuild the whole button row.
 */
#include "app/MessageBoxStyle.h"
#include "resource/StringIds.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxStyleTest, SplitsThePromptAsAsked) {
    struct Case {
        std::u16string prompt;
        uint32_t type;
        uint32_t promptId;
        std::u16string instruction;
        std::u16string content;
    };
    // With the 0x80000000 bit set, the prompt splits at its first line break: the first line
    // becomes the instruction and the rest the content, so "\nB" leaves an empty instruction.
    // Without that bit the whole prompt is content, except for the save question, which keeps it
    // all as the instruction.
    const Case cases[] = {
        {u"A\r\nB\nC", 0x80000040, 0, u"A", u"B\nC"},
        {u"only instruction", 0x80000010, 0, u"only instruction", u""},
        {u"A\r\r\nB", 0x80000000, 0, u"A\r", u"B"}, // one carriage return is dropped
        {u"\nB", 0x80000000, 0, u"", u"B"},
        {u"x への変更を保存しますか?", 0x33, StringId::SaveChangesPrompt, u"x への変更を保存しますか?", u""},
        {u"A\nB", 0x30, 0, u"", u"A\nB"},
        {u"A\nB", 0x80000030, StringId::SaveChangesPrompt, u"A", u"B"}, // the split wins
    };
    for (const Case& c : cases) {
        const MessageBoxTexts texts = SplitMessageBoxPrompt(c.prompt, c.type, c.promptId);
        EXPECT_EQ(texts.instruction, c.instruction);
        EXPECT_EQ(texts.content, c.content);
    }
}

TEST(MessageBoxStyleTest, TypesChooseButtonsDefaultsIconsAndCancelling) {
    using namespace DialogResult;
    struct Case {
        uint32_t type;
        std::vector<int32_t> buttons; // common ones in order, then the custom ones
        int32_t defaultButton;
        MessageBoxIcon icon;
        bool canCancel;
    };
    // The low four bits pick the button set, with 7 falling back to OK alone. Bits 0x100 and 0x200
    // move the default to the second or third button. Icon bits 0x10, 0x30 and 0x40 pick Error,
    // Warning and Information. OK and OK/Cancel boxes show Warning even without icon bits.
    // Retry/Abort/Ignore and Yes/No boxes cannot be cancelled.
    const Case cases[] = {
        {0x000, {Ok}, 0, MessageBoxIcon::Warning, true}, // no icon bits: warning for OK
        {0x101, {Ok, Cancel}, Cancel, MessageBoxIcon::Warning, true},
        {0x001, {Ok, Cancel}, Ok, MessageBoxIcon::Warning, true},
        {0x201, {Ok, Cancel}, 0, MessageBoxIcon::Warning, true},
        {0x002, {Retry, Abort, Ignore}, Retry, MessageBoxIcon::None, false},
        {0x102, {Retry, Abort, Ignore}, Abort, MessageBoxIcon::None, false},
        {0x212, {Retry, Abort, Ignore}, Ignore, MessageBoxIcon::Error, false},
        {0x023, {Yes, No, Cancel}, Yes, MessageBoxIcon::None, true},
        {0x243, {Yes, No, Cancel}, Cancel, MessageBoxIcon::Information, true},
        {0x004, {Yes, No}, Yes, MessageBoxIcon::None, false},
        {0x134, {Yes, No}, No, MessageBoxIcon::Warning, false},
        {0x005, {Cancel, Retry}, Retry, MessageBoxIcon::None, true},
        {0x105, {Cancel, Retry}, Cancel, MessageBoxIcon::None, true},
        {0x007, {Ok}, 0, MessageBoxIcon::Warning, true},
        {0x050, {Ok}, 0, MessageBoxIcon::Warning, true},
        {0x80000040, {Ok}, 0, MessageBoxIcon::Information, true},
        {0x300, {Ok}, 0, MessageBoxIcon::Warning, true}, // a fourth default slot names no button
    };
    for (const Case& c : cases) {
        const MessageBoxStyle style = BuildMessageBoxStyle(c.type, 0);
        // Common buttons come back in mask-bit order, so appending the custom ones rebuilds the
        // row as shown; for example, 0x002 gives Retry, then Abort and Ignore.
        std::vector<int32_t> buttons = CommonButtonIds(style.commonButtons);
        for (const MessageBoxCustomButton& b : style.customButtons) {
            buttons.push_back(b.id);
        }
        SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << c.type);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(style.defaultButton, c.defaultButton);
        EXPECT_EQ(style.icon, c.icon);
        EXPECT_EQ(style.canCancel, c.canCancel);
    }
}

TEST(MessageBoxStyleTest, TheSaveQuestionHasItsOwnButtons) {
    // The save prompt id replaces the common buttons with three custom ones that carry their own
    // caption ids, and it drops the icon that the 0x30 bits would otherwise choose.
    const MessageBoxStyle style = BuildMessageBoxStyle(0x33, StringId::SaveChangesPrompt);
    EXPECT_EQ(style.commonButtons, 0u);
    ASSERT_EQ(style.customButtons.size(), 3u);
    EXPECT_EQ(style.customButtons[0].id, DialogResult::Yes);
    EXPECT_EQ(style.customButtons[0].captionId, 343u);
    EXPECT_EQ(style.customButtons[1].id, DialogResult::No);
    EXPECT_EQ(style.customButtons[1].captionId, 342u);
    EXPECT_EQ(style.customButtons[2].id, DialogResult::Cancel);
    EXPECT_EQ(style.customButtons[2].captionId, 2u);
    EXPECT_EQ(style.icon, MessageBoxIcon::None);
    EXPECT_EQ(style.defaultButton, 0);
    EXPECT_TRUE(style.canCancel);
}

TEST(MessageBoxStyleTest, CommonButtonsKeepTheirOrderAndCaptionIds) {
    // Ids come out in ascending bit order, not ascending id order: 0x3F gives 1, 6, 7, 2, 4, 8.
    EXPECT_EQ(CommonButtonIds(0x3F), (std::vector<int32_t>{1, 6, 7, 2, 4, 8}));
    EXPECT_EQ(CommonButtonCaptionId(DialogResult::Ok), 800u);
    EXPECT_EQ(CommonButtonCaptionId(DialogResult::Cancel), 801u);
    EXPECT_EQ(CommonButtonCaptionId(DialogResult::Retry), 803u);
    EXPECT_EQ(CommonButtonCaptionId(DialogResult::Yes), 805u);
    EXPECT_EQ(CommonButtonCaptionId(DialogResult::No), 806u);
    EXPECT_EQ(CommonButtonCaptionId(DialogResult::Close), 807u);
}

} // namespace
