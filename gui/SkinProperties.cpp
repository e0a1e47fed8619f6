/*
 * Fills the one global TSkinProperties with fixed layout values: text styles, colors, offsets,
 * rectangles and sizes for the toolkit's windows, dialogs and controls. Readers such as the scroll
 * bar and slider minimum sizes read SkinProperties directly, so InitSkinProperties must run before
 * they are asked if they are to get these values. Most fields are set from literals. A few arrays
 * are copied from local tables or computed in loops.
 */
#include "gui/SkinProperties.h"

TSkinProperties SkinProperties;

namespace
{
// Passes font, red, green, blue and alignment into TTextStyle in that order.
TTextStyle Style(int Font, int R, int G, int B, int Alignment)
{
    return TTextStyle{Font, R, G, B, Alignment};
}
} // namespace

void InitSkinProperties()
{
    TSkinProperties& P = SkinProperties;

    // Copied element by element into the six cursor hotspots.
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
    // The buttons' second values rise by 30 from 0 to 150. They are assigned out of order:
    // AccessAccount at 60 sits between GetPremium and Options.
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
    // The x values step by 22, except for a step of 28 between the fourth and fifth buttons. The
    // separator at 97 lies in that gap.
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
    // TabRow's third value, -82, equals MoveLeftButton's first value. The buttons after it step by
    // 16 from -64 to -16.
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

    // The scroll bar's minimum sizes swap the slider's (12 and 14). CGUIArrowControl::setSize
    // takes its thickness from these minimums. The button versions report 38.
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
    // Text ends at 70 and the line begins at 74. The link starts at 91 with height 20 and so ends
    // at 111, the dialog's height. The export dialog below repeats this stack with a wider body.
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
    P.TutorialHintDialog.Width = 400;
    P.TutorialHintDialog.Height = 340;
    P.DownloadDialog.Width = 250;
    P.DownloadDialog.Height = 29;
    P.DownloadDialog.Text = {0, 0, 0, 14};
    // The progress bar's second value 18 plus its fourth value 11 gives 29, the dialog's height.
    P.DownloadDialog.ProgressBar = {0, 18, 0, 11};
    P.HelpMenu.Width = 226;
    P.HelpMenu.Height = 185;
    P.HelpMenu.RowStep = 33;
    P.HelpMenu.TextX = 99;
    P.TutorialHintMenuDialog.Width = 275;
    P.TutorialHintMenuDialog.Height = 258;
    P.TutorialHintMenuDialog.Text = {0, 0, 0, 14};
    P.TutorialHintMenuDialog.List = {0, 15, 0, 0};
    P.OptionsMenu.Width = 350;
    P.OptionsMenu.Height = 233;
    // The rows step by 33 from 0 to 99 and from 147 to 213. The larger step of 48 between them
    // leaves room for the Line at 132. HelpMenu and GeneralOptionsDialog use the same 33 step.
    const int OptionsRows[7] = {0, 33, 66, 99, 147, 180, 213};
    for (int i = 0; i < 7; ++i)
        P.OptionsMenu.RowY[i] = OptionsRows[i];
    P.OptionsMenu.TextX = 99;
    P.OptionsMenu.Line = {0, 132, 0, 2};
    P.GeneralOptionsDialog.Width = 200;
    P.GeneralOptionsDialog.Height = 220;
    P.GeneralOptionsDialog.RowStep = 33;
    P.GeneralOptionsDialog.BoxHeight = 22;
    P.GraphicsOptionsDialog.Width = 200;
    P.GraphicsOptionsDialog.Height = 185;
    P.GraphicsOptionsDialog.Fullscreen = {0, 0, 0, 22};
    P.GraphicsOptionsDialog.ResolutionsText = {0, 35, 0, 14};
    P.GraphicsOptionsDialog.Resolutions = {0, 50, 0, 104};
    P.GraphicsOptionsDialog.AdvancedText = {0, 171, 0, 14};
    P.GraphicsOptionsDialog.AdvancedButton = {-86, 167};
    P.AdvancedGraphicsOptionsDialog.Width = 230;
    P.AdvancedGraphicsOptionsDialog.Height = 277;
    P.AdvancedGraphicsOptionsDialog.EngineText = {0, 0};
    // The engine buttons step by 70 along the first value.
    P.AdvancedGraphicsOptionsDialog.EngineButtons[0] = {0, 15};
    P.AdvancedGraphicsOptionsDialog.EngineButtons[1] = {70, 15};
    P.AdvancedGraphicsOptionsDialog.EngineButtons[2] = {140, 15};
    P.AdvancedGraphicsOptionsDialog.AmbientLightText = {0, 51};
    P.AdvancedGraphicsOptionsDialog.AmbientLight = {0, 66, 0, 12};
    // These four rows step by 35 and are 22 tall, the same step and box height as
    // ConsoleOptionsDialog.
    P.AdvancedGraphicsOptionsDialog.LightEffects = {0, 91, 0, 22};
    P.AdvancedGraphicsOptionsDialog.NoStretching = {0, 126, 0, 22};
    P.AdvancedGraphicsOptionsDialog.Antialiasing = {0, 161, 0, 22};
    P.AdvancedGraphicsOptionsDialog.MousePointer = {0, 196, 0, 22};
    P.AdvancedGraphicsOptionsDialog.FramerateText = {0, 234};
    P.AdvancedGraphicsOptionsDialog.Framerate = {0, 249, 0, 12};
    P.AdvancedGraphicsOptionsDialog.CurrentFramerateText = {0, 267};
    P.ConsoleOptionsDialog.Width = 280;
    P.ConsoleOptionsDialog.Height = 232;
    P.ConsoleOptionsDialog.RowStep = 35;
    P.ConsoleOptionsDialog.BoxHeight = 22;
    P.HotkeyOptionsDialog.Width = 251;
    P.HotkeyOptionsDialog.Height = 313;
    // The rows stack downward: 0 to 14, 15 to 119, 132 to 146, 147 to 163, 176 to 198, then 211
    // onward.
    P.HotkeyOptionsDialog.ListText = {0, 0, 0, 14};
    P.HotkeyOptionsDialog.List = {0, 15, 0, 104};
    P.HotkeyOptionsDialog.EditText = {0, 132, 0, 14};
    P.HotkeyOptionsDialog.Edit = {0, 147, 0, 16};
    P.HotkeyOptionsDialog.AutoSend = {0, 176, 0, 22};
    P.HotkeyOptionsDialog.ObjectText = {0, 211, 0, 14};
    P.HotkeyOptionsDialog.Object = {0, 226, 53, 53};
    P.HotkeyOptionsDialog.SelectObject = {66, 226};
    P.HotkeyOptionsDialog.ClearObject = {66, 259};
    P.HotkeyOptionsDialog.UseOnYourself = {165, 226};
    P.HotkeyOptionsDialog.UseOnTarget = {165, 259};
    P.HotkeyOptionsDialog.WithCrosshairs = {165, 293};

    // Automap marks, crash-report comment, report wizard and market dialogs.
    P.EditAutomapFlagDialog.Width = 250;
    P.EditAutomapFlagDialog.Height = 97;
    P.EditAutomapFlagDialog.DescriptionLabel = {0, 0, 0, 14};
    P.EditAutomapFlagDialog.Description = {0, 15, 0, 16};
    P.EditAutomapFlagDialog.TypeLabel = {0, 46, 0, 14};
    P.EditAutomapFlagDialog.FirstIconSkin = 79;
    // The first fourteen icons fill two rows of seven at 20-pixel steps. Icon 9, for example,
    // lands at {40, 81}.
    for (int i = 0; i < 14; ++i)
        P.EditAutomapFlagDialog.IconPositions[i] = {20 * (i % 7), 61 + 20 * (i / 7)};
    // The last six icons form three columns of two from 140. Icons 14 and 15 land at {140, 61} and
    // {140, 81}, and icon 19 at {180, 81}.
    for (int i = 14; i < 20; ++i)
        P.EditAutomapFlagDialog.IconPositions[i] = {140 + 20 * ((i - 14) / 2), 61 + 20 * ((i - 14) % 2)};

    P.ErrorFileEntryDialog.Width = 475;
    P.ErrorFileEntryDialog.Height = 284;
    // Each entry's second value plus its fourth meets or stays before the next one. Comment ends
    // at 268 + 16 = 284, the dialog's height.
    P.ErrorFileEntryDialog.Intro = {0, 0, 0, 56};
    P.ErrorFileEntryDialog.Report = {0, 57, 0, 174};
    P.ErrorFileEntryDialog.CommentLabel = {0, 253, 0, 14};
    P.ErrorFileEntryDialog.Comment = {0, 268, 0, 16};

    P.ReportStep1Dialog.Width = 512;
    P.ReportStep1Dialog.Height = 356;
    // The same stacking rule holds here: 0 to 28, 31 to 33, 34 to 195, 196 to 342, then the hint
    // from 342 to 356, the height.
    P.ReportStep1Dialog.Title = {0, 0, 0, 28};
    P.ReportStep1Dialog.Line = {0, 31, 0, 2};
    P.ReportStep1Dialog.Reasons = {0, 34, 0, 161};
    P.ReportStep1Dialog.Description = {0, 196, 0, 146};
    P.ReportStep1Dialog.Hint = {0, 342, 0, 14};
    P.ReportStep2Dialog.Title = {0, 0, 0, 28};
    P.ReportStep2Dialog.Line = {0, 31, 0, 2};
    P.ReportStep2Dialog.AreasTop = 35;
    P.ReportStep2Dialog.LineHeight = 14;
    P.ReportStep2Dialog.LabelGap = 2;
    P.ReportStep2Dialog.AreaGap = 4;
    P.ReportStep3Dialog.Title = {0, 0, 0, 42};
    P.ReportStep3Dialog.Line = {0, 45, 0, 2};
    P.ReportStep3Dialog.RowsTop = 49;
    P.ReportStep3Dialog.FieldX = 104;
    P.ReportStep3Dialog.RowGap = 2;
    P.ReportStep3Dialog.LineHeight = 14;

    {
        auto& M = P.MarketBrowseOffersDialog;
        M.Width = 512;
        M.Height = 356;
        // The column on the first values 0 to 150 holds the category, type and search controls.
        // The offer lists start at 160 with width 352, reaching 512, the dialog's width.
        M.CategoriesLabel = {0, 4};
        M.Categories = {0, 30, 150, 62};
        M.LevelButton = {0, 102};
        M.VocationButton = {39, 102};
        M.OneHandedButton = {78, 102};
        M.TwoHandedButton = {116, 102};
        M.ObjectTypesLabel = {0, 132};
        M.ObjectTypes = {0, 162, 150, 150};
        M.ObjectFrame = {0, 322, 34, 34};
        M.Object = {1, 323, 32, 32};
        M.SearchLabel = {44, 326, 106, 12};
        M.Search = {96, 322, 54, 16};
        M.Balance = {44, 344, 468, 12};
        M.UpperLabel = {160, 4};
        M.UpperAmount = {229, 4, 120, 12};
        M.UpperSlider = {359, 4, 100, 12};
        M.UpperTotal = {229, 17, 120, 12};
        M.UpperGold = {359, 17, 120, 12};
        M.UpperAccept = {469, 0};
        M.UpperList = {160, 30, 352, 115};
        // The lower block repeats the upper one with every second value raised by 155. For
        // example, the label moves from 4 to 159 and the list from 30 to 185.
        M.LowerLabel = {160, 159};
        M.LowerAmount = {229, 159, 120, 12};
        M.LowerSlider = {359, 159, 100, 12};
        M.LowerTotal = {229, 172, 120, 12};
        M.LowerGold = {359, 172, 120, 12};
        M.LowerAccept = {469, 155};
        M.LowerList = {160, 185, 352, 115};
        // The create row reuses the 229, 359 and 469 columns of both blocks. Each slider, 100 wide
        // from 359, ends 10 short of the button at 469.
        M.CreateLabel = {160, 314};
        M.AnonymousButton = {247, 310};
        M.CreateAmount = {229, 314, 120, 12};
        M.CreateSlider = {359, 314, 100, 12};
        M.CreateButton = {469, 310};
        M.SellButton = {160, 336};
        M.BuyButton = {204, 336};
        M.PriceLabel = {253, 344, 64, 12};
        M.Price = {327, 340, 70, 16};
        M.Fee = {407, 344, 105, 12};
        M.DetailWidth = 338;
    }
    {
        auto& M = P.MarketOwnOffersDialog;
        M.Width = 512;
        M.Height = 356;
        M.LabelWidening = 100;
        M.UpperLabel = {0, 4};
        M.UpperCancel = {469, 0};
        // Both lists span the 512 width. The lower one ends at 212 + 144 = 356, the dialog's
        // height.
        M.UpperList = {0, 30, 512, 144};
        M.LowerLabel = {0, 188};
        M.LowerCancel = {469, 184};
        M.LowerList = {0, 212, 512, 144};
    }
}
