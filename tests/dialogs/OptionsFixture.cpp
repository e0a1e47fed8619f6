#include "OptionsFixture.h"

#include "../render/GraphicsFixture.h"

#include "app/DialogServices.h"
#include "app/MessageDispatcher.h"
#include "app/ScreenServices.h"
#include "dialogs/DialogFactory.h"
#include "foundation/Configuration.h"
#include "foundation/Paths.h"
#include "gui/GUI.h"
#include "gui/InputState.h"
#include "gui/SkinProperties.h"
#include "gui/Skins.h"
#include "render/Graphics.h"
#include "render/Surface.h"
#include "tests/support/ReferenceSurface.h"

#include <cstring>
#include <filesystem>
#include <memory>

void COptionsDialogTest::SetUp()
{
    InitSkins();
    InitSkinProperties();
    RenderTest::LoadTestGraphics();
    HoldGUIClock(0);
    ActionState = ACTIONSTATE_NONE;
    MessageQueue.clearMessages();
    InstallDialogServices(DialogFactoryServices());
    SavedScreenServices = ScreenServices;
    TScreenServices Screen = ScreenServices;
    Screen.IsGameScreenShown = [] { return false; };
    InstallScreenServices(Screen);
    FrameHooks.OpenURL = [this](const char* Address) { Opened.push_back(Address); };
    std::strcpy(SavedUserDirectory, UserDirectory);
    std::string Pattern = (std::filesystem::temp_directory_path() / "nemra-options-XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(Pattern.data()));
    Directory = Pattern;
    std::snprintf(UserDirectory, sizeof(UserDirectory), "%s", Directory.c_str());
    ConfigurationLoaded = true;
}

void COptionsDialogTest::TearDown()
{
    delete ModalWindow;
    ModalWindow = nullptr;
    MessageQueue.clearMessages();
    ActionState = ACTIONSTATE_NONE;
    FrameHooks = TFrameHooks{};
    InstallDialogServices(TDialogServices());
    ConfigurationLoaded = false;
    std::strcpy(UserDirectory, SavedUserDirectory);
    std::error_code Ignored;
    std::filesystem::remove_all(Directory, Ignored);
    ReleaseGUIClock();
    if (UsesReference)
        RenderTest::ReleaseSurface();
    UsesReference = false;
    InstallScreenServices(SavedScreenServices);
    ExitGraphics();
}

void COptionsDialogTest::pump()
{
    if (ModalWindow != nullptr && ActionState != ACTIONSTATE_DIALOG)
    {
        CloseModalWindow();
    }
    while (ModalWindow == nullptr && !MessageQueue.isEmpty())
    {
        std::unique_ptr<TQueuedMessage> Message(MessageQueue.getMessage());
        ExecuteMessage(*Message);
        Message->releaseData();
        if (ModalWindow != nullptr)
            ActionState = ACTIONSTATE_DIALOG;
    }
}

std::vector<int> COptionsDialogTest::queued()
{
    std::vector<int> Types;
    for (const TQueuedMessage* Message : MessageQueue.m_Queue)
        Types.push_back(Message->Type);
    return Types;
}

bool COptionsDialogTest::configurationSaved()
{
    std::string File = Directory + "/Nemra.cfg";
    bool Saved = FileExists(File.c_str());
    std::remove(File.c_str());
    return Saved;
}

void COptionsDialogTest::useReferenceSurface()
{
    UsesReference = true;
    ASSERT_TRUE(RenderTest::UseSurface([]() -> CSurface* { return new CReferenceSurface(640, 480); }, nullptr));
}
