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

    P.MoveObjectsDialog.Width = 200;
    P.MoveObjectsDialog.Height = 44;
    P.MoveObjectsDialog.Object = {0, 0};
    P.MoveObjectsDialog.Text = {45, 2, 0, 28};
    P.MoveObjectsDialog.Slider = {45, 32, 0, 12};

    P.SelectOutfitDialog.Width = 461;
    P.SelectOutfitDialog.Height = 267;
    P.SelectOutfitDialog.BackgroundColor = TRGBColor(71, 71, 71);
    P.SelectOutfitDialog.NameStyle = Style(4, 192, 192, 192, CENTER_ALIGN);
    P.SelectOutfitDialog.OutfitDisplay = {0, 0, 140, 140};
    P.SelectOutfitDialog.OutfitName = {24, 144, 92, 20};
    P.SelectOutfitDialog.PreviousOutfit = {0, 144};
    P.SelectOutfitDialog.NextOutfit = {120, 144};
    P.SelectOutfitDialog.PartButtons = {150, 0};
    P.SelectOutfitDialog.PartStep = 24;
    P.SelectOutfitDialog.Palette = {212, 0};
    P.SelectOutfitDialog.PaletteStep = 13;
    P.SelectOutfitDialog.PaletteColumns = 19;
    P.SelectOutfitDialog.AddOns = {150, 102, 158, 22};
    P.SelectOutfitDialog.AddOnStep = 26;
    P.SelectOutfitDialog.HelpText = {0, 186, 314, 0};
    P.SelectOutfitDialog.MountDisplay = {318, 102, 140, 140};
    P.SelectOutfitDialog.MountName = {342, 247, 92, 20};
    P.SelectOutfitDialog.PreviousMount = {318, 247};
    P.SelectOutfitDialog.NextMount = {438, 247};

    P.EditTextDialog.Width = 250;
    P.EditTextDialog.Height = 191;
    P.EditTextDialog.TextArea = {0, 59, 0, 132};
    P.EditTextDialog.Picture = {0, 0, 32, 32};
    P.EditTextDialog.PictureBackground = TRGBColor(71, 71, 71);
    P.EditTextDialog.Heading = {45, 0, 0, 56};
    P.EditListDialog.Width = 250;
    P.EditListDialog.Height = 177;
    P.EditListDialog.TextArea = {0, 45, 0, 132};
    P.EditListDialog.Picture = {0, 0};
    P.EditListDialog.PictureSkin = 256;
    P.EditListDialog.Label = {45, 0, 0, 28};

    P.IgnoreListDialog.Width = 498;
    P.IgnoreListDialog.Height = 272;
    P.IgnoreListDialog.ActivateSwitch = {0, 0, 242, 22};
    P.IgnoreListDialog.ListLabel = {0, 35, 242, 14};
    P.IgnoreListDialog.List = {0, 50, 242, 104};
    P.IgnoreListDialog.AddButton = {161, 159};
    P.IgnoreListDialog.DeleteButton = {208, 159};
    P.IgnoreListDialog.PermanentBox = {0, 158, 146, 22};
    P.IgnoreListDialog.GlobalLabel = {0, 197, 242, 14};
    P.IgnoreListDialog.YellingBox = {0, 215, 242, 22};
    P.IgnoreListDialog.PrivateMessagesBox = {0, 250, 242, 22};
    P.IgnoreListDialog.AllowBuddiesBox = {256, 215, 242, 22};
    P.IgnoreListDialog.WhiteListShift = 256;
    P.IgnoreListDialog.LineStyle = Style(4, 224, 224, 224, LEFT_ALIGN);
    P.IgnoreListDialog.PermanentIgnoreStyle = Style(4, 248, 96, 96, LEFT_ALIGN);
    P.IgnoreListDialog.PermanentAllowStyle = Style(4, 96, 248, 96, LEFT_ALIGN);

    P.BugreportDialog.Width = 250;
    P.BugreportDialog.Height = 161;
    P.BugreportDialog.TextArea = {0, 29, 0, 132};
    P.BugreportDialog.Notice = {0, 0, 0, 28};
    P.ChannelDialog.Width = 200;
    P.ChannelDialog.Height = 163;
    P.ChannelDialog.ChannelLabel = {0, 0, 0, 14};
    P.ChannelDialog.List = {0, 15, 0, 104};
    P.ChannelDialog.NameLabel = {0, 132, 0, 14};
    P.ChannelDialog.Name = {0, 147, 0, 16};
    P.ChannelInvitationDialog.Width = 225;
    P.ChannelInvitationDialog.Height = 31;
    P.ChannelInvitationDialog.Label = {0, 0, 0, 14};
    P.ChannelInvitationDialog.Name = {0, 15, 0, 16};

    P.AddBuddyDialog.Width = 200;
    P.AddBuddyDialog.Height = 31;
    P.AddBuddyDialog.Label = {0, 0, 0, 14};
    P.AddBuddyDialog.Name = {0, 15, 0, 16};
    P.EditBuddyDialog.Width = 250;
    P.EditBuddyDialog.Height = 174;
    P.EditBuddyDialog.Name = {0, 0, 0, 14};
    P.EditBuddyDialog.Line = {0, 15, 0, 2};
    P.EditBuddyDialog.TypeLabel = {0, 32, 0, 14};
    P.EditBuddyDialog.Icons = {0, 47};
    P.EditBuddyDialog.IconStep = 20;
    P.EditBuddyDialog.FirstIconSkin = 257;
    P.EditBuddyDialog.DescriptionLabel = {0, 76, 0, 14};
    P.EditBuddyDialog.Description = {0, 91, 0, 48};
    P.EditBuddyDialog.Notify = {0, 152, 0, 22};

    P.QuestLogDialog.Width = 300;
    P.QuestLogDialog.Height = 268;
    P.QuestLogDialog.List = {0, 0, 300, 268};
    P.QuestLineDialog.Width = 300;
    P.QuestLineDialog.Height = 258;
    P.QuestLineDialog.Name = {0, 0, 0, 14};
    P.QuestLineDialog.List = {0, 18, 0, 118};
    P.QuestLineDialog.Description = {0, 140, 0, 118};
}
