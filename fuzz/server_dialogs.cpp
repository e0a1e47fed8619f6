// The dialogs that show what a server sends, built and drawn from fuzzed
// records: the server's own dialog, the message box, the login queue, the
// text and list editors and the channel list. The first byte chooses the
// dialog, the second the window (the least size the client allows or a common
// one), the third a count (choices, buttons, channels, seconds, the edit
// dialog's object type); the rest is split at each 0x01 byte into the texts
// (caption or title, text, then names). Every dialog must open, draw, take
// the arrow keys, and keep its frame and buttons inside the window.
#include "FuzzSupport.h"

#include "app/ControlState.h"
#include "app/ScreenServices.h"
#include "dialogs/DialogFactory.h"
#include "foundation/Paths.h"
#include "gui/Buttons.h"
#include "gui/InputState.h"
#include "gui/Keys.h"
#include "gui/ModalDialog.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "net/ItemHandlers.h"
#include "net/ServerDialog.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "tests/support/ReferenceSurface.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int LARGEST_WIDTH = 800;
constexpr int LARGEST_HEIGHT = 600;
const int WINDOWS[][2] = {{550, 450}, {800, 600}, {640, 480}, {700, 500}};

CSurface* NewReference()
{
    return new CReferenceSurface(LARGEST_WIDTH, LARGEST_HEIGHT);
}

CGUIComposite* MainWindow()
{
    static CGUIComposite Main;
    return &Main;
}

bool Prepare()
{
    InstallQuietHooks();
    // The data files as the client has them when a server's dialog opens:
    // the edit dialog draws the object it was opened for.
    const std::string Types = FuzzSupport::TypeFile();
    std::snprintf(ProgramDirectory, sizeof(ProgramDirectory), "%s",
                  Types.substr(0, Types.rfind('/')).c_str());
    LoadObjectTypes(Types.c_str());
    InitGraphics();
    InitSkins();
    InitSkinProperties();
    SurfaceFactories[ENGINE_DIRECTX5] = NewReference;
    CurrentEngine = ENGINE_DIRECTX5;
    GetSurface()->init();
    TDisplayMode Mode{LARGEST_WIDTH, LARGEST_HEIGHT, 32, 60};
    if (!GetSurface()->changeMode(TWindowHandle(), WINDOWED_MODE, &Mode, false))
        std::abort();
    ResetVideoCache();
    TScreenServices Screen;
    Screen.GetMainWindow = [] { return MainWindow(); };
    Screen.IsGameScreenShown = [] { return true; };
    Screen.ActivateConsoleInput = [](bool) {};
    Screen.KeepConsoleInput = [] {};
    Screen.CloseWindow = [](int) {};
    InstallScreenServices(std::move(Screen));
    return true;
}

char* NewText(const std::string& Text)
{
    char* Copy = new char[Text.size() + 1];
    std::memcpy(Copy, Text.c_str(), Text.size() + 1);
    return Copy;
}

std::vector<TModalDialogChoice> Choices(const std::vector<std::string>& Fields, size_t First, size_t Count)
{
    std::vector<TModalDialogChoice> List;
    for (size_t i = 0; i < Count; ++i)
        List.push_back(
            {First + i < Fields.size() ? Fields[First + i] : std::string(), static_cast<uint8_t>(i)});
    return List;
}

CGUIModalDialog* Make(int Kind, int Count, const std::vector<std::string>& Fields)
{
    const std::string& Caption = Fields[0];
    const std::string& Text = Fields[1];
    switch (Kind)
    {
    case 0:
    {
        auto* Data =
            new TModalDialogData(1, Caption, Text, Choices(Fields, 2, static_cast<size_t>(Count % 6)),
                                 Choices(Fields, 2 + Count % 6, static_cast<size_t>(Count / 6)), 1, 2);
        CGUIModalDialog* Made = DialogFactory::createServerModalDialog(Data);
        delete Data;
        return Made;
    }
    case 1:
        return DialogFactory::createMessageDialog(Caption.substr(0, MODAL_DIALOG_CAPTION_LENGTH).c_str(),
                                                  Text.c_str());
    case 2:
        // A wait of no time connects at once; the network is not part of this.
        return DialogFactory::createLoginQueueDialog(Text.c_str(), 1 + Count);
    case 3:
    {
        TEditTextRecord Record;
        Record.EditID = 7;
        Record.ObjectType = static_cast<uint16_t>(Count);
        Record.MaxLength = 4095;
        Record.Author.reset(NewText(Caption));
        Record.Text.reset(NewText(Text));
        Record.Date.reset(NewText(Fields.size() > 2 ? Fields[2] : std::string()));
        return DialogFactory::createEditTextDialog(Record);
    }
    case 4:
        return DialogFactory::createEditListDialog(Count, 2, Text.substr(0, 1999).c_str());
    default:
    {
        const int Channels = 1 + Count;
        std::vector<int32_t> IDs(static_cast<size_t>(Channels));
        std::string Names(static_cast<size_t>(Channels) * 30, '\0');
        for (int i = 0; i < Channels; ++i)
        {
            IDs[static_cast<size_t>(i)] = i == Count ? 0xFFFF : i;
            const size_t Field = 1 + static_cast<size_t>(i);
            if (Field < Fields.size())
                std::memcpy(&Names[static_cast<size_t>(i) * 30], Fields[Field].c_str(),
                            std::min<size_t>(29, Fields[Field].size()));
        }
        return DialogFactory::createChannelDialog(Channels, IDs.data(), Names.c_str());
    }
    }
}

void CheckInside(const CGUIComponent* Component, int X, int Y)
{
    if (X < 0 || Y < 0 || X + Component->getWidth() > ViewWidth || Y + Component->getHeight() > ViewHeight)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    static bool Ready = Prepare();
    (void)Ready;
    if (Size < 3 || Size > 16384)
        return 0;
    const int Kind = Data[0] % 6;
    const int* Window = WINDOWS[Data[1] % 4];
    const int Count = Data[2];
    // Server texts end at their first NUL.
    std::vector<std::string> Fields(1);
    for (size_t i = 3; i < Size; ++i)
    {
        if (Data[i] == 1)
            Fields.emplace_back();
        else if (Data[i] != 0)
            Fields.back().push_back(static_cast<char>(Data[i]));
    }
    while (Fields.size() < 2)
        Fields.emplace_back();
    for (std::string& Field : Fields)
        if (Field.size() > 4095)
            Field.resize(4095);

    ViewWidth = Window[0];
    ViewHeight = Window[1];
    MainWindow()->setSize(Window[0], Window[1]);
    std::unique_ptr<CGUIModalDialog> Frame(Make(Kind, Count, Fields));
    if (Frame == nullptr)
        std::abort();
    const int X = std::max(0, ViewWidth / 2 - Frame->getWidth() / 2);
    const int Y = std::max(0, ViewHeight / 2 - Frame->getHeight() / 2);
    Frame->setOffset(X, Y);
    CheckInside(Frame.get(), X, Y);
    for (CGUITextButton* Button :
         {Frame->getOkButton(), Frame->getCancelButton(), Frame->getThirdButton(), Frame->getFourthButton()})
        if (Button != nullptr)
            CheckInside(Button, X + Button->getOffsetX(), Y + Button->getOffsetY());
    Frame->draw(SCREEN_SURFACE, X, Y);
    Frame->keyPress(KEY_DOWN);
    Frame->keyPress(KEY_UP);
    Frame->draw(SCREEN_SURFACE, X, Y);
    SetActionState(ACTIONSTATE_NONE);
    MessageQueue.clearMessages();
    return 0;
}
