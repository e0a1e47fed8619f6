// The look table: every position, size, margin, colour, text style and skin
// number of a window, dialog or widget is a named value of one global record,
// one group per window class or widget family, in a fixed order. Windows read
// the fields directly and compute no layout of their own. Conventions of the
// values: a negative coordinate counts from the owner's right or bottom edge,
// a width or height of 0 or below reaches that edge less its absolute value
// (placeChild, placeChildSized and fitToChild resolve them); right and bottom
// margins are negative numbers.
#pragma once

#include "foundation/Utils.h"
#include "render/Graphics.h"

struct TGUIPoint
{
    int x = 0;
    int y = 0;
};

// A child's place and size as placeChildSized reads them.
struct TGUIRectangle
{
    int x = 0;
    int y = 0;
    int Width = 0;
    int Height = 0;
};

struct TGUIMargins
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

// Groups without fields yet are filled by the windows that read them.
struct TSkinProperties
{
    struct
    {
        // The point of cursor skin k (kinds 1..6 at index k - 1) that marks the mouse position.
        TGUIPoint Hotspot[6];
    } Cursor;
    struct
    {
        TTextStyle TextStyle;
        // Space between the text and the box on every side.
        int Margin = 0;
        TRGBColor BackgroundColor;
        TRGBColor BorderColor;
    } Tooltip;
    // Frames of creatures in the game view and the battle list.
    struct
    {
        TRGBColor Highlighted;
        TRGBColor Attacked;
        TRGBColor AttackedHighlighted;
        TRGBColor Followed;
        TRGBColor FollowedHighlighted;
    } AttackWindowColors;
    struct
    {
        TRGBColor Color;
    } TrapperColor;
    struct
    {
        // Room between an entry's text and its shortcut label.
        int ShortcutGap = 0;
        // The entries inside the menu frame.
        TGUIMargins Border;
        // Entry text; the shortcut label uses its font and colour, right-aligned.
        TTextStyle TextStyle;
        int SeparatorHeight = 0;
        // Filling of the entry under the mouse.
        TRGBColor HighlightColor;
        // Space around an entry's text.
        int EntryMargin = 0;
    } ContextMenu;
    struct
    {
        // The box that holds the six buttons.
        int ButtonBoxWidth = 0;
        int ButtonBoxHeight = 0;
        // Where the framed box sits in the title window.
        TGUIPoint ButtonFrame;
        // The buttons' places in the box.
        TGUIPoint EnterGame;
        TGUIPoint GetPremium;
        TGUIPoint Options;
        TGUIPoint Info;
        TGUIPoint ExitGame;
        TGUIPoint AccessAccount;
        // Between the panel frame and the box.
        int ButtonFrameMargin = 0;
    } TitleWindow;
    struct
    {
        // The bar between the map frame and the console.
        int SeparatorHeight = 0;
    } MainWindow;
    struct
    {
        // The border around the map view.
        int Border = 0;
    } MapFrame;
    struct
    {
    } MapWindow;
    struct
    {
        int MinimumWidth = 0;
        int MinimumHeight = 0;
        // The pop-up starts at this size before it is fitted to its text.
        int MaximumWidth = 0;
        int MaximumHeight = 0;
        TGUIMargins TextMargins;
        // Width and height are raised to the next value v with v % GridStep == GridOffset.
        int GridStep = 0;
        int GridOffset = 0;
        // Gap between the highlighted rectangle and the pop-up, and between the
        // pop-up and the main window's edges.
        int Distance = 0;
    } LenshelpWindow;
    struct
    {
        // The hint's text wraps to this width before the body fits it.
        int Width = 0;
        int Height = 0;
    } TutorialHintDialog;
    struct
    {
        // The width of the side-panel column and of every side window.
        int Width = 0;
        // Where a dragged window's list place shows as a gap.
        TRGBColor DragGapColor;
    } DialogWindow;
    struct
    {
        // A minimised titled window: title bar and bottom border.
        int MinimizedHeight = 0;
        // Places inside a titled window.
        TGUIRectangle Body;
        TGUIRectangle GripResizer;
        TGUIRectangle EdgeResizer;
        TGUIPoint UpButton;
        TGUIPoint MinimizeButton;
        TGUIPoint CloseButton;
        TGUIRectangle Icon;
        TGUIRectangle Caption;
        TTextStyle CaptionStyle;
        // Behind a container window's icon object.
        TRGBColor ContainerIconColor;
    } ContentWindow;
    struct
    {
        int Height = 0;
        TGUIRectangle Display;
        TGUIPoint CentreButton;
        TGUIPoint HigherFloorButton;
        TGUIPoint LowerFloorButton;
        TGUIPoint ZoomInButton;
        TGUIPoint ZoomOutButton;
        TGUIPoint Rose;
    } AutomapWindow;
    struct
    {
        int Height = 0;
        TGUIPoint Inventory;
        TGUIPoint CombatButtons;
    } BigInventoryWindow;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIPoint MinimiseButton;
        TGUIPoint PurseButton;
        TGUIPoint PremiumButton;
        TGUIRectangle Capacity;
        TGUIRectangle Soulpoints;
        TGUIRectangle PlayerStates;
        // The frames of the ten body slots (body positions 1..10); the object
        // lies one pixel inside its frame.
        TGUIPoint Slots[10];
        int SlotSize = 0;
        int ObjectSize = 0;
        // The small form's bag picture, which takes drops.
        TGUIRectangle SmallBag;
    } InventoryWindow;
    struct
    {
        // The label over the number (also the soul points' values).
        TGUIPoint Label;
        TTextStyle LabelStyle;
        TGUIPoint Value;
        TTextStyle ValueStyle;
    } Capacity;
    struct
    {
    } Soulpoints;
    struct
    {
        // The number of player-state icon places; icon indices are checked against it.
        int NumberOfIcons = 0;
        TGUIPoint FirstIcon;
        int IconPitch = 0;
    } PlayerStates;
    struct
    {
        // The count printed on an object picture.
        TTextStyle CountTextStyle;
    } ObjectDisplay;
    struct
    {
        // Large form first, then the small one: the window size and the places
        // of offensive, balanced, defensive, stand, chase, secure, dove, white
        // hand, yellow hand, red fist and stop.
        TGUIPoint Size[2];
        TGUIPoint Buttons[2][11];
    } CombatButtonWindow;
    struct
    {
        int Height = 0;
        TGUIPoint CombatButtons;
        TGUIPoint MaximizeButton;
        TGUIRectangle Capacity;
        TGUIRectangle Soulpoints;
        TGUIRectangle PlayerStates;
    } SmallInventoryWindow;
    struct
    {
        // Where the two bars sit (values with the status window).
        TGUIPoint HitpointsBar;
        TGUIPoint ManaBar;
        int Height = 0;
        TGUIPoint HitpointsIcon;
        TGUIPoint ManaIcon;
        int BarWidth = 0;
        int BarHeight = 0;
        TGUIPoint HitpointsText;
        TGUIPoint ManaText;
        TTextStyle TextStyle;
    } StatusWindow;
    struct
    {
        int Height = 0;
        // The buttons' top and each button's left edge, in the order skills,
        // battle, VIP, quest log, options, help, leave.
        int ButtonY = 0;
        int ButtonX[7] = {};
        TGUIRectangle Separator;
    } ButtonWindow;
    struct
    {
        int Columns = 0;
        // The first slot's frame, the frames' size and their pitch.
        TGUIPoint FirstSlot;
        int SlotSize = 0;
        TGUIPoint Pitch;
        int ObjectSize = 0;
        int MinimumHeight = 0;
        int FooterHeight = 0;
        int FooterMargin = 0;
        TTextStyle PageTextStyle;
        int ScrollStep = 0;
    } ContainerWindow;
    struct
    {
        TTextStyle TextStyle;
        int Margin = 0;
        int BarHeight = 0;
        int ScrollStep = 0;
    } SkillsWindow;
    struct
    {
        int RowHeight = 0;
        // Scroll step of the arrows and the wheel.
        int ScrollStep = 0;
        TGUIPoint Outfit;
        int OutfitSize = 0;
        TGUIPoint OuterFrame;
        int OuterFrameSize = 0;
        TGUIPoint InnerFrame;
        int InnerFrameSize = 0;
        TGUIRectangle Name;
        int IconWidth = 0;
        int IconGap = 0;
        TGUIRectangle HealthFrame;
        TGUIPoint HealthFill;
        int HealthFillHeight = 0;
        TRGBColor NameColor;
        TRGBColor HighlightFrameColor;
    } AttackWindow;
    struct
    {
        int NamesHeight = 0;
        int AcceptHeight = 0;
        int MinimumHeight = 0;
        TGUIRectangle OwnName;
        TGUIRectangle CounterName;
        int NamesLineHeight = 0;
        TTextStyle NameStyle;
        TGUIPoint OwnGrid;
        TGUIPoint CounterGrid;
        int BoxSize = 0;
        TGUIPoint OwnObject;
        TGUIPoint CounterObject;
        int ObjectSize = 0;
        int CellStep = 0;
        int Columns = 0;
        int GridLineX = 0;
        int GridLineWidth = 0;
        int ScrollStep = 0;
        int AcceptLineHeight = 0;
        TGUIRectangle StateText;
        TTextStyle StateStyle;
        TGUIPoint AcceptButton;
        TGUIPoint CancelButton;
        TTextStyle CountStyle;
    } TradeWindow;
    struct
    {
        // Where each entry of the list draws its icon.
        TGUIPoint Logo;
        int LogoSize = 0;
        int RowHeight = 0;
        TGUIPoint Name;
        // Wider names are shortened.
        int NameWidth = 0;
        TTextStyle NameStyle;
        // Room below the last row in the default height.
        int ExtraHeight = 0;
        TRGBColor OfflineColor;
        TRGBColor OnlineColor;
        TRGBColor PendingColor;
        TRGBColor JustLoggedInColor;
    } BuddylistWindow;
    struct
    {
        int SwitchHeight = 0;
        int DealHeight = 0;
        TGUIPoint BuyButton;
        TGUIPoint SellButton;
        // The wares list: line height and spacing, margin at top and bottom.
        int ListLineHeight = 0;
        int ListLineSpacing = 0;
        int ListMargin = 0;
        // Wares that can be traded now, and the others.
        TTextStyle TradeableStyle;
        TTextStyle OtherStyle;
        // The deal panel.
        int DealMargin = 0;
        int DealLineHeight = 0;
        int DealRightColumn = 0;
        int ObjectBoxSize = 0;
        TGUIPoint OkButton;
        TTextStyle CountStyle;
        TTextStyle LabelStyle;
        TTextStyle ValueStyle;
    } NPCTradeWindow;
    struct
    {
        // A plain scroll bar.
        int MinimumHeight = 0;
        // Every scroll bar.
        int MinimumWidth = 0;
        // A scroll bar with arrow buttons.
        int ButtonMinimumHeight = 0;
        // What owners give a vertical scroll bar with buttons.
        int Width = 0;
    } Scrollbar;
    struct
    {
        // A plain slider.
        int MinimumWidth = 0;
        // Every slider.
        int MinimumHeight = 0;
        // A slider with arrow buttons.
        int ButtonMinimumWidth = 0;
    } Slider;
    struct
    {
        // Caption of an enabled text button.
        TTextStyle TextStyle;
        TTextStyle DisabledTextStyle;
        // A pressed button draws its caption this many pixels right and down.
        int PressedShift = 0;
        // Where a texture button draws its texture skin.
        TGUIPoint Texture;
    } Buttons;
    struct
    {
        // The tick box (skin 185 ticked, 186 empty).
        TGUIPoint Item;
        // The caption's place; the box is fitted around the caption with them.
        TGUIMargins TextMargins;
        TTextStyle TextStyle;
        TTextStyle DisabledTextStyle;
    } CheckBox;
    struct
    {
        TRGBColor BackgroundColor;
        // Filling of a switched-off field.
        TRGBColor InactiveBackgroundColor;
        // The caret.
        TRGBColor CursorColor;
        TTextStyle TextStyle;
        TTextStyle ReadOnlyTextStyle;
        TRGBColor SelectionColor;
        // Space between the field's edge and its text.
        int Margin = 0;
    } Edit;
    struct
    {
        TRGBColor BackgroundColor;
        // Normal entry text; its font gives the line height.
        TTextStyle TextStyle;
        // Space between the list's edge and the first line and the text.
        int Margin = 0;
        TRGBColor SelectionColor;
        // The selection filling reaches this far beyond the text on every side.
        int SelectionBorder = 0;
        // Entries shown greyed.
        TTextStyle DisabledTextStyle;
        // Entries marked as doubtful.
        TTextStyle WarningTextStyle;
    } Listbox;
    struct
    {
        // Space left of the first icon and above the icons.
        int Margin = 0;
        // Bevel around an icon.
        int BorderWidth = 0;
        TRGBColor LightColor;
        TRGBColor DarkColor;
        int IconWidth = 0;
        int IconHeight = 0;
        // Length in pixels of a full cooldown bar.
        int ProgressBarWidth = 0;
        int ProgressBarHeight = 0;
        // Time left, time gone.
        TRGBColor ProgressColor;
        TRGBColor RemainingColor;
        // Extra space after the separator.
        int SeparatorGap = 0;
        // Distance from one icon to the next.
        int IconStep = 0;
        int Height = 0;
    } CooldownBar;
    struct
    {
        int MinimumHeight = 0;
        TGUIRectangle TabRow;
        TGUIRectangle Input;
        TGUIRectangle Text;
        TGUIPoint VolumeButton;
        TGUIPoint MoveRightButton;
        TGUIPoint MoveLeftButton;
        TGUIPoint CloseButton;
        TGUIPoint ServerMessagesButton;
        TGUIPoint NewChannelButton;
        TGUIPoint IgnoreButton;
        // Input text while the current tab is a channel or a conversation.
        TTextStyle ChannelInputStyle;
        // Filling behind selected console text.
        TRGBColor SelectionColor;
        // The text view inside the framed text area.
        TGUIRectangle TextView;
        int TabWidth = 0;
        int TabHeight = 0;
        // Caption position in a tab (x is the centre).
        TGUIPoint TabCaption;
        int TabCaptionMargin = 0;
        TTextStyle ActiveTabStyle;
        TTextStyle TabStyle;
        TTextStyle NewTextTabStyle;
        TTextStyle FlashTabStyle;
    } ConsoleWindow;
    struct
    {
        int MinimumWidth = 0;
        int MinimumHeight = 0;
        TGUIRectangle Title;
        TTextStyle TitleStyle;
        // Right end of the button row (Cancel's right edge less the spacing).
        TGUIPoint Buttons;
        int ButtonSpacing = 0;
        TGUIRectangle Line;
        // The body's place, and the frame's margins around it.
        TGUIRectangle Dialog;
        // The texts of every dialog body: plain text, list lines, lines that
        // cannot be chosen, hints of a missing entry, counters.
        TTextStyle TextStyle;
        TTextStyle ListTextStyle;
        TTextStyle DisabledTextStyle;
        TTextStyle MissingTextStyle;
        TTextStyle CounterTextStyle;
    } ModalDialog;
    struct
    {
        // The body's size before it fits its text and choices.
        int Width = 0;
        int Height = 0;
        // The choice list: least width, height before the lines, visible lines.
        int ListMinimumWidth = 0;
        int ListHeight = 0;
        int MinimumVisibleLines = 0;
        int MaximumVisibleLines = 0;
        TTextStyle ChoiceStyle;
    } ServerModalDialog;
    struct
    {
        // The account's part: its size and its parts' places within it.
        int Width = 0;
        int Height = 0;
        TGUIRectangle AccountEdit;
        TGUIRectangle PasswordEdit;
        // The registration link.
        TGUIRectangle Link;
        TGUIRectangle AccountLabel;
        TGUIRectangle PasswordLabel;
        // The world's part above it: the line that names the world, the list
        // of worlds (its height from its lines), what went wrong with a
        // choice, and the space before the account's part.
        TGUIRectangle WorldLabel;
        TGUIRectangle WorldList;
        int MinimumWorldLines = 0;
        int MaximumWorldLines = 0;
        // The outline of the world list while the keys go to it.
        TRGBColor ListFocusColor;
        // The world's note to the player (how to log in) under the list.
        TTextStyle NoteStyle;
        int MaximumNoteLines = 0;
        TTextStyle NoticeStyle;
        int MaximumNoticeLines = 0;
        int Spacing = 0;
    } EnterGameDialog;
    struct
    {
        // Between the explanation, the bar and the countdown line.
        int Spacing = 0;
    } LoginQueueWaitDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Label;
        TGUIRectangle List;
        TGUIRectangle AccountStatus;
        // The colour of the days of a premium time that ends soon.
        TRGBColor WarningColor;
    } SelectCharacterDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        // The picture of the moved stack.
        TGUIPoint Object;
        TGUIRectangle Text;
        TGUIRectangle Slider;
    } MoveObjectsDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        // Behind the outfit and the mount.
        TRGBColor BackgroundColor;
        TTextStyle NameStyle;
        TGUIRectangle OutfitDisplay;
        TGUIRectangle OutfitName;
        TGUIPoint PreviousOutfit;
        TGUIPoint NextOutfit;
        // The first part button; the others follow PartStep lower.
        TGUIPoint PartButtons;
        int PartStep = 0;
        // The palette: its top-left field, the step between fields and the fields per row.
        TGUIPoint Palette;
        int PaletteStep = 0;
        int PaletteColumns = 0;
        // The first add-on box; the others follow AddOnStep lower.
        TGUIRectangle AddOns;
        int AddOnStep = 0;
        // The help text is wrapped to this place's width.
        TGUIRectangle HelpText;
        TGUIRectangle MountDisplay;
        TGUIRectangle MountName;
        TGUIPoint PreviousMount;
        TGUIPoint NextMount;
    } SelectOutfitDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle TextArea;
        TGUIRectangle Picture;
        TRGBColor PictureBackground;
        TGUIRectangle Heading;
    } EditTextDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle TextArea;
        // The list picture (a skin at its own size).
        TGUIPoint Picture;
        int PictureSkin = 0;
        TGUIRectangle Label;
    } EditListDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        // Ignore side; the white list's places are these moved by WhiteListShift.
        // Labels are as wide as the lists, so that one side's text never runs
        // into the other's.
        TGUIRectangle ActivateSwitch;
        TGUIRectangle ListLabel;
        TGUIRectangle List;
        TGUIPoint AddButton;
        TGUIPoint DeleteButton;
        TGUIRectangle PermanentBox;
        TGUIRectangle GlobalLabel;
        TGUIRectangle YellingBox;
        TGUIRectangle PrivateMessagesBox;
        TGUIRectangle AllowBuddiesBox;
        int WhiteListShift = 0;
        TTextStyle LineStyle;
        TTextStyle PermanentIgnoreStyle;
        TTextStyle PermanentAllowStyle;
    } IgnoreListDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle TextArea;
        TGUIRectangle Notice;
    } BugreportDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TTextStyle TextStyle;
        TTextStyle LinkStyle;
        TGUIRectangle Text;
        TGUIRectangle Line;
        TGUIRectangle Link;
    } InfoDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TTextStyle TextStyle;
        TTextStyle LinkStyle;
        TGUIRectangle Text;
        TGUIRectangle PathField;
        TGUIPoint CopyButton;
        TGUIRectangle Line;
        TGUIRectangle Link;
    } ExportDataSuccessfulDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle ChannelLabel;
        TGUIRectangle List;
        TGUIRectangle NameLabel;
        TGUIRectangle Name;
    } ChannelDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Label;
        TGUIRectangle Name;
    } ChannelInvitationDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Label;
        TGUIRectangle Name;
    } AddBuddyDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Name;
        TGUIRectangle Line;
        TGUIRectangle TypeLabel;
        // The first icon button; the others follow IconStep to the right.
        TGUIPoint Icons;
        int IconStep = 0;
        // Icon i > 0 shows skin FirstIconSkin + i - 1.
        int FirstIconSkin = 0;
        TGUIRectangle DescriptionLabel;
        TGUIRectangle Description;
        TGUIRectangle Notify;
    } EditBuddyDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle List;
    } QuestLogDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Name;
        TGUIRectangle List;
        TGUIRectangle Description;
    } QuestLineDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Text;
        TGUIRectangle ProgressBar;
    } DownloadDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        // Row k: its button at (0, k * RowStep), its text at (TextX, k * RowStep).
        int RowStep = 0;
        int TextX = 0;
    } HelpMenu;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Text;
        TGUIRectangle List;
    } TutorialHintMenuDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle DescriptionLabel;
        TGUIRectangle Description;
        TGUIRectangle TypeLabel;
        // Icon n is drawn from skin FirstIconSkin + n at IconPositions[n].
        int FirstIconSkin = 0;
        TGUIPoint IconPositions[20];
    } EditAutomapFlagDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        // The button of each row stands at x 0, its text at TextX.
        int RowY[7] = {};
        int TextX = 0;
        TGUIRectangle Line;
    } OptionsMenu;
    struct
    {
        int Width = 0;
        int Height = 0;
        // Check box k at (0, k * RowStep), full width, BoxHeight high.
        int RowStep = 0;
        int BoxHeight = 0;
    } GeneralOptionsDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Fullscreen;
        TGUIRectangle ResolutionsText;
        TGUIRectangle Resolutions;
        TGUIRectangle AdvancedText;
        TGUIPoint AdvancedButton;
    } GraphicsOptionsDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIPoint EngineText;
        // DirectX5, DirectX9, OpenGL.
        TGUIPoint EngineButtons[3];
        // The face of an engine button that cannot be chosen.
        int EngineButtonInactiveSkin = 0;
        TGUIPoint AmbientLightText;
        TGUIRectangle AmbientLight;
        TGUIRectangle LightEffects;
        TGUIRectangle NoStretching;
        TGUIRectangle Antialiasing;
        TGUIRectangle MousePointer;
        TGUIPoint FramerateText;
        TGUIRectangle Framerate;
        TGUIPoint CurrentFramerateText;
    } AdvancedGraphicsOptionsDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        // Check box k at (0, k * RowStep), full width, BoxHeight high.
        int RowStep = 0;
        int BoxHeight = 0;
    } ConsoleOptionsDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle ListText;
        TGUIRectangle List;
        TGUIRectangle EditText;
        TGUIRectangle Edit;
        TGUIRectangle AutoSend;
        TGUIRectangle ObjectText;
        TGUIRectangle Object;
        TGUIPoint SelectObject;
        TGUIPoint ClearObject;
        TGUIPoint UseOnYourself;
        TGUIPoint UseOnTarget;
        TGUIPoint WithCrosshairs;
        // The face of a use-mode button while the hot key has no usable object.
        int UseModeInactiveSkin = 0;
    } HotkeyOptionsDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Intro;
        TGUIRectangle Report;
        TGUIRectangle CommentLabel;
        TGUIRectangle Comment;
    } ErrorFileEntryDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIRectangle Title;
        TGUIRectangle Line;
        TGUIRectangle Reasons;
        TGUIRectangle Description;
        TGUIRectangle Hint;
    } ReportStep1Dialog;
    struct
    {
        TGUIRectangle Title;
        TGUIRectangle Line;
        // Top of the first label; labels and counters are LineHeight high.
        int AreasTop = 0;
        int LineHeight = 0;
        int LabelGap = 0;
        int AreaGap = 0;
    } ReportStep2Dialog;
    struct
    {
        TGUIRectangle Title;
        TGUIRectangle Line;
        int RowsTop = 0;
        int FieldX = 0;
        int RowGap = 0;
        int LineHeight = 0;
    } ReportStep3Dialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        TGUIPoint CategoriesLabel;
        TGUIRectangle Categories;
        TGUIPoint LevelButton;
        TGUIPoint VocationButton;
        TGUIPoint OneHandedButton;
        TGUIPoint TwoHandedButton;
        TGUIPoint ObjectTypesLabel;
        TGUIRectangle ObjectTypes;
        TGUIRectangle ObjectFrame;
        TGUIRectangle Object;
        TGUIRectangle SearchLabel;
        TGUIRectangle Search;
        TGUIRectangle Balance;
        TGUIPoint UpperLabel;
        TGUIRectangle UpperAmount;
        TGUIRectangle UpperSlider;
        TGUIRectangle UpperTotal;
        TGUIRectangle UpperGold;
        TGUIPoint UpperAccept;
        TGUIRectangle UpperList;
        TGUIPoint LowerLabel;
        TGUIRectangle LowerAmount;
        TGUIRectangle LowerSlider;
        TGUIRectangle LowerTotal;
        TGUIRectangle LowerGold;
        TGUIPoint LowerAccept;
        TGUIRectangle LowerList;
        TGUIPoint CreateLabel;
        TGUIPoint AnonymousButton;
        TGUIRectangle CreateAmount;
        TGUIRectangle CreateSlider;
        TGUIPoint CreateButton;
        TGUIPoint SellButton;
        TGUIPoint BuyButton;
        TGUIRectangle PriceLabel;
        TGUIRectangle Price;
        TGUIRectangle Fee;
        // Detail lines are wrapped to this width.
        int DetailWidth = 0;
        // The face of "Accept" and "Create" while they cannot be used.
        int ButtonInactiveSkin = 0;
    } MarketBrowseOffersDialog;
    struct
    {
        int Width = 0;
        int Height = 0;
        // The labels' boxes are this much wider than their first text.
        int LabelWidening = 0;
        TGUIPoint UpperLabel;
        TGUIPoint UpperCancel;
        TGUIRectangle UpperList;
        TGUIPoint LowerLabel;
        TGUIPoint LowerCancel;
        TGUIRectangle LowerList;
        // The face of "Cancel" while the history is shown.
        int CancelInactiveSkin = 0;
    } MarketOwnOffersDialog;
    struct
    {
        // Above and below the "Get Premium" button; the top of "Yes" and "No".
        int ButtonMargin = 0;
        TGUIRectangle QuestionText;
        // The feature list.
        int TopMargin = 0;
        int IconX = 0;
        int IconSize = 0;
        int LineGap = 0;
        int BlockGap = 0;
        int MinimumHeight = 0;
    } PremiumWindow;
};

// Every text style starts as the default style and every other field as 0
// until InitSkinProperties assigns the values; nothing writes it afterwards.
extern TSkinProperties SkinProperties;

// Called once at start-up after InitSkins.
void InitSkinProperties();
