#include "gui/SkinProperties.h"

TSkinProperties SkinProperties;

namespace
{
TTextStyle Style(int Font, int R, int G, int B, int Alignment)
{
    return TTextStyle{Font, R, G, B, Alignment};
}
} // namespace

void InitSkinProperties()
{
    TSkinProperties& P = SkinProperties;

    const TGUIPoint Hotspots[6] = {{0, 0}, {4, 9}, {6, 10}, {9, 9}, {9, 9}, {6, 6}};
    for (int i = 0; i < 6; ++i)
        P.Cursor.Hotspot[i] = Hotspots[i];

    P.Tooltip.TextStyle = Style(1, 64, 64, 64, LEFT_ALIGN);
    P.Tooltip.Margin = 4;
    P.Tooltip.BackgroundColor = TRGBColor(192, 192, 192);
    P.Tooltip.BorderColor = TRGBColor(0, 0, 0);

    P.AttackWindowColors.Highlighted = TRGBColor(248, 248, 248);
    P.AttackWindowColors.Attacked = TRGBColor(224, 64, 64);
    P.AttackWindowColors.AttackedHighlighted = TRGBColor(248, 164, 164);
    P.AttackWindowColors.Followed = TRGBColor(64, 224, 64);
    P.AttackWindowColors.FollowedHighlighted = TRGBColor(180, 248, 180);
    P.TrapperColor.Color = TRGBColor(191, 127, 0);

    P.ContextMenu.ShortcutGap = 40;
    P.ContextMenu.Border = {4, 4, -4, -4};
    P.ContextMenu.TextStyle = Style(2, 224, 224, 224, LEFT_ALIGN);
    P.ContextMenu.SeparatorHeight = 8;
    P.ContextMenu.HighlightColor = TRGBColor(128, 128, 128);
    P.ContextMenu.EntryMargin = 2;

    P.LenshelpWindow.MinimumWidth = 43;
    P.LenshelpWindow.MinimumHeight = 43;
    P.LenshelpWindow.MaximumWidth = 322;
    P.LenshelpWindow.MaximumHeight = 447;
    P.LenshelpWindow.TextMargins = {4, 4, -4, -4};
    P.LenshelpWindow.GridStep = 4;
    P.LenshelpWindow.GridOffset = 3;
    P.LenshelpWindow.Distance = 3;

    P.TitleWindow.ButtonBoxWidth = 86;
    P.TitleWindow.ButtonBoxHeight = 170;
    P.TitleWindow.ButtonFrame = {25, -226};
    P.TitleWindow.EnterGame = {0, 0};
    P.TitleWindow.GetPremium = {0, 30};
    P.TitleWindow.Options = {0, 90};
    P.TitleWindow.Info = {0, 120};
    P.TitleWindow.ExitGame = {0, 150};
    P.TitleWindow.AccessAccount = {0, 60};
    P.TitleWindow.ButtonFrameMargin = 10;
    P.MainWindow.SeparatorHeight = 5;
    P.MapFrame.Border = 5;

    P.DialogWindow.Width = 176;
    P.DialogWindow.DragGapColor = TRGBColor(0, 0, 0);
    P.ContentWindow.MinimizedHeight = 19;
    P.ContentWindow.Body = {4, 15, -4, -4};
    P.ContentWindow.GripResizer = {3, -16, 13, 13};
    P.ContentWindow.EdgeResizer = {0, -4, 0, 4};
    P.ContentWindow.UpButton = {-39, 2};
    P.ContentWindow.MinimizeButton = {-28, 2};
    P.ContentWindow.CloseButton = {-15, 2};
    P.ContentWindow.Icon = {4, 2, 12, 12};
    P.ContentWindow.Caption = {20, 4, -41, 10};
    P.ContentWindow.CaptionStyle = Style(4, 144, 144, 144, LEFT_ALIGN);
    P.ContentWindow.ContainerIconColor = TRGBColor(56, 56, 56);
    P.BigInventoryWindow.Height = 167;
    P.BigInventoryWindow.Inventory = {8, 4};
    P.BigInventoryWindow.CombatButtons = {124, 19};
    P.SmallInventoryWindow.Height = 64;
    P.SmallInventoryWindow.CombatButtons = {56, 4};
    P.SmallInventoryWindow.MaximizeButton = {8, 4};
    P.SmallInventoryWindow.Capacity = {22, 4, 32, 21};
    P.SmallInventoryWindow.Soulpoints = {22, 25, 32, 21};
    P.SmallInventoryWindow.PlayerStates = {22, 48, 94, 13};
    P.ButtonWindow.Height = 26;
    P.ButtonWindow.ButtonY = 3;
    const int CommandButtonX[7] = {8, 30, 52, 74, 102, 124, 146};
    for (int i = 0; i < 7; ++i)
        P.ButtonWindow.ButtonX[i] = CommandButtonX[i];
    P.ButtonWindow.Separator = {97, 3, 1, 20};
    P.BuddylistWindow.Logo = {2, 2};
    P.BuddylistWindow.LogoSize = 12;
    P.BuddylistWindow.RowHeight = 16;
    P.BuddylistWindow.Name = {20, 4};
    P.BuddylistWindow.NameWidth = 132;
    P.BuddylistWindow.NameStyle = Style(4, 0, 0, 0, LEFT_ALIGN);
    P.BuddylistWindow.ExtraHeight = 10;
    P.BuddylistWindow.OfflineColor = TRGBColor(248, 96, 96);
    P.BuddylistWindow.OnlineColor = TRGBColor(96, 248, 96);
    P.BuddylistWindow.PendingColor = TRGBColor(255, 152, 84);
    P.BuddylistWindow.JustLoggedInColor = TRGBColor(248, 248, 248);
    P.PremiumWindow.ButtonMargin = 1;
    P.PremiumWindow.QuestionText = {10, 2, 95, 20};
    P.PremiumWindow.TopMargin = 2;
    P.PremiumWindow.IconX = 4;
    P.PremiumWindow.IconSize = 20;
    P.PremiumWindow.LineGap = 2;
    P.PremiumWindow.BlockGap = 5;
    P.PremiumWindow.MinimumHeight = 50;
    P.PlayerStates.NumberOfIcons = 9;

    P.ConsoleWindow.MinimumHeight = 136;
    P.ConsoleWindow.TabRow = {18, 0, -82, 18};
    P.ConsoleWindow.Input = {23, -20, -4, 16};
    P.ConsoleWindow.Text = {4, 21, -4, -22};
    P.ConsoleWindow.VolumeButton = {5, -20};
    P.ConsoleWindow.MoveRightButton = {0, 0};
    P.ConsoleWindow.MoveLeftButton = {-82, 0};
    P.ConsoleWindow.CloseButton = {-64, 0};
    P.ConsoleWindow.ServerMessagesButton = {-48, 0};
    P.ConsoleWindow.NewChannelButton = {-32, 0};
    P.ConsoleWindow.IgnoreButton = {-16, 0};
    P.ConsoleWindow.ChannelInputStyle = Style(4, 160, 160, 255, LEFT_ALIGN);
    P.ConsoleWindow.SelectionColor = TRGBColor(128, 128, 128);
    P.ConsoleWindow.TextView = {5, 5, -17, -5};
    P.ConsoleWindow.TabWidth = 96;
    P.ConsoleWindow.TabHeight = 18;
    P.ConsoleWindow.TabCaption = {48, 4};
    P.ConsoleWindow.TabCaptionMargin = 4;
    P.ConsoleWindow.ActiveTabStyle = Style(2, 224, 224, 224, CENTER_ALIGN);
    P.ConsoleWindow.TabStyle = Style(2, 128, 128, 128, CENTER_ALIGN);
    P.ConsoleWindow.NewTextTabStyle = Style(2, 248, 96, 96, CENTER_ALIGN);
    P.ConsoleWindow.FlashTabStyle = Style(2, 248, 248, 248, CENTER_ALIGN);

    P.CooldownBar.Margin = 3;
    P.CooldownBar.BorderWidth = 1;
    P.CooldownBar.LightColor = TRGBColor(116, 116, 116);
    P.CooldownBar.DarkColor = TRGBColor(32, 32, 32);
    P.CooldownBar.IconWidth = 20;
    P.CooldownBar.IconHeight = 20;
    P.CooldownBar.ProgressBarWidth = 20;
    P.CooldownBar.ProgressBarHeight = 2;
    P.CooldownBar.ProgressColor = TRGBColor(255, 255, 255);
    P.CooldownBar.RemainingColor = TRGBColor(0, 0, 0);
    P.CooldownBar.SeparatorGap = 2;
    P.CooldownBar.IconStep = 25;
    P.CooldownBar.Height = 30;

    P.ObjectDisplay.CountTextStyle = Style(2, 192, 192, 192, RIGHT_ALIGN);

    P.Scrollbar.MinimumHeight = 14;
    P.Scrollbar.MinimumWidth = 12;
    P.Scrollbar.ButtonMinimumHeight = 38;
    P.Scrollbar.Width = 12;
    P.Slider.MinimumWidth = 14;
    P.Slider.MinimumHeight = 12;
    P.Slider.ButtonMinimumWidth = 38;

    P.Buttons.TextStyle = Style(3, 255, 255, 255, CENTER_ALIGN);
    P.Buttons.DisabledTextStyle = Style(3, 192, 192, 192, CENTER_ALIGN);
    P.Buttons.PressedShift = 1;
    P.Buttons.Texture = {2, 2};

    P.CheckBox.Item = {6, 5};
    P.CheckBox.TextMargins = {24, 4, -10, -6};
    P.CheckBox.TextStyle = Style(4, 176, 176, 176, LEFT_ALIGN);
    P.CheckBox.DisabledTextStyle = Style(4, 112, 112, 112, LEFT_ALIGN);

    P.Edit.BackgroundColor = TRGBColor(54, 54, 54);
    P.Edit.InactiveBackgroundColor = TRGBColor(71, 71, 71);
    P.Edit.CursorColor = TRGBColor(255, 255, 255);
    P.Edit.TextStyle = Style(4, 224, 224, 224, LEFT_ALIGN);
    P.Edit.ReadOnlyTextStyle = Style(4, 176, 176, 176, LEFT_ALIGN);
    P.Edit.SelectionColor = TRGBColor(128, 128, 128);
    P.Edit.Margin = 3;

    P.Listbox.BackgroundColor = TRGBColor(64, 64, 64);
    P.Listbox.TextStyle = Style(4, 176, 176, 176, LEFT_ALIGN);
    P.Listbox.Margin = 3;
    P.Listbox.SelectionColor = TRGBColor(88, 88, 88);
    P.Listbox.SelectionBorder = 1;
    P.Listbox.DisabledTextStyle = Style(4, 128, 128, 128, LEFT_ALIGN);
    P.Listbox.WarningTextStyle = Style(4, 200, 125, 125, LEFT_ALIGN);

    P.EnterGameDialog.Width = 200;
    P.EnterGameDialog.Height = 86;
    P.EnterGameDialog.AccountEdit = {-86, 0, 0, 16};
    P.EnterGameDialog.PasswordEdit = {-86, 29, 0, 16};
    P.EnterGameDialog.Link = {0, 58, 0, 28};
    P.EnterGameDialog.AccountLabel = {0, 2, 107, 14};
    P.EnterGameDialog.PasswordLabel = {0, 31, 107, 14};
    P.LoginQueueWaitDialog.Spacing = 13;
    P.SelectCharacterDialog.Width = 300;
    P.SelectCharacterDialog.Height = 302;
    P.SelectCharacterDialog.Label = {0, 0, 0, 14};
    P.SelectCharacterDialog.List = {0, 15, 0, 246};
    P.SelectCharacterDialog.AccountStatus = {0, 274, 0, 28};
    P.SelectCharacterDialog.WarningColor = TRGBColor(248, 96, 96);

    P.ModalDialog.MinimumWidth = 162;
    P.ModalDialog.MinimumHeight = 68;
    P.ModalDialog.Title = {5, 5, -5, 10};
    P.ModalDialog.TitleStyle = Style(4, 144, 144, 144, CENTER_ALIGN);
    P.ModalDialog.Buttons = {-6, -30};
    P.ModalDialog.ButtonSpacing = 10;
    P.ModalDialog.Line = {13, -40, -13, 2};
    P.ModalDialog.Dialog = {18, 32, -18, -60};
    P.ModalDialog.TextStyle = Style(4, 192, 192, 192, LEFT_ALIGN);
    P.ModalDialog.ListTextStyle = Style(4, 176, 176, 176, LEFT_ALIGN);
    P.ModalDialog.DisabledTextStyle = Style(4, 128, 128, 128, LEFT_ALIGN);
    P.ModalDialog.MissingTextStyle = Style(4, 192, 64, 64, RIGHT_ALIGN);
    P.ModalDialog.CounterTextStyle = Style(4, 192, 192, 192, RIGHT_ALIGN);

    P.ServerModalDialog.Width = 212;
    P.ServerModalDialog.Height = 68;
    P.ServerModalDialog.ListMinimumWidth = 212;
    P.ServerModalDialog.ListHeight = 10;
    P.ServerModalDialog.MinimumVisibleLines = 3;
    P.ServerModalDialog.MaximumVisibleLines = 10;
    P.ServerModalDialog.ChoiceStyle = Style(4, 176, 176, 176, LEFT_ALIGN);

    P.InfoDialog.Width = 190;
    P.InfoDialog.Height = 111;
    P.InfoDialog.TextStyle = Style(4, 176, 176, 176, CENTER_ALIGN);
    P.InfoDialog.LinkStyle = Style(4, 176, 176, 176, LEFT_ALIGN);
    P.InfoDialog.Text = {0, 0, 0, 70};
    P.InfoDialog.Line = {0, 74, 0, 2};
    P.InfoDialog.Link = {0, 91, 0, 20};

    P.ExportDataSuccessfulDialog.Width = 350;
    P.ExportDataSuccessfulDialog.Height = 111;
    P.ExportDataSuccessfulDialog.TextStyle = Style(4, 176, 176, 176, CENTER_ALIGN);
    P.ExportDataSuccessfulDialog.LinkStyle = Style(4, 176, 176, 176, LEFT_ALIGN);
    P.ExportDataSuccessfulDialog.Text = {0, 0, 0, 70};
    P.ExportDataSuccessfulDialog.PathField = {0, 30, 250, 16};
    P.ExportDataSuccessfulDialog.CopyButton = {0, 30};
    P.ExportDataSuccessfulDialog.Line = {0, 74, 0, 2};
    P.ExportDataSuccessfulDialog.Link = {0, 91, 0, 20};
}
