// Object types read from the object-type file, the queries over them, and the
// object instances that the map, the inventory and the containers hold.
#pragma once

#include "foundation/Container.h"
#include "foundation/Utils.h"

#include <bitset>
#include <cstdint>
#include <vector>

// The attribute numbers of the object-type file.
enum TObjectFlag : int
{
    BANK = 0,
    STACKPRIORITY1 = 1,
    STACKPRIORITY2 = 2,
    STACKPRIORITY3 = 3,
    CONTAINER = 4,
    CUMULATIVE = 5,
    USEFIRST = 6,
    USEWITH = 7,
    WRITE = 8,
    WRITEONCE = 9,
    LIQUIDCONTAINER = 10,
    LIQUIDPOOL = 11,
    UNPASS = 12,
    UNMOVABLE = 13,
    IGNOREROOF = 14,
    BLOCKPATH = 15,
    AVOID = 16,
    TAKE = 17,
    HANG = 18,
    HANGHOOK1 = 19,
    HANGHOOK2 = 20,
    ROTATE = 21,
    LIGHT = 22,
    NOROOF = 23,
    LIGHTTHROUGH = 24,
    SHIFT = 25,
    HEIGHT = 26,
    REDRAWNEIGHBOURS = 27,
    TIMEANIMATED = 28,
    AUTOMAP = 29,
    LENSHELP = 30,
    HIDESBELOW = 31,
    LOOKTHROUGH = 32,
    BODYPOSITION = 33,
    MARKET = 34,
    DISCARDED = 35,
    // Exclusive limit of attribute numbers; also the byte that ends an attribute list.
    FLAGS = 255,
};

// The type an object instance carries when it stands for a creature.
constexpr int CREATURE = 99;

// Room for a type's name with its terminating NUL.
constexpr int OBJECT_NAME_LENGTH = 30;

struct TObjectType
{
    TObjectType();
    ~TObjectType();
    TObjectType(const TObjectType&) = delete;
    TObjectType& operator=(const TObjectType&) = delete;

    char Name[OBJECT_NAME_LENGTH];
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t ExactSize = 0;
    int32_t Layers = 0;
    int32_t PatternWidth = 0;
    int32_t PatternHeight = 0;
    int32_t PatternDepth = 0;
    int32_t Phases = 0;
    uint32_t* Sprites = nullptr;
    std::bitset<256> Flags;
    int32_t Waypoints = 0;
    int32_t TextLength = 0;
    int32_t LightBrightness = 0;
    int32_t LightColor = 0;
    int32_t ShiftX = 0;
    int32_t ShiftY = 0;
    int32_t Elevation = 0;
    int32_t AutomapColor = 0;
    int32_t LensHelp = 0;
    int32_t BodyPosition = 0;
    int32_t MarketCategory = 21;
    int32_t MarketTradeAs = 0;
    int32_t MarketShowAs = 0;
    int32_t MarketProfessions = 0;
    int32_t MarketMinLevel = 0;
};

class TBinaryFileReader;

// ---- The type tables (null while no type file is loaded) ----

extern TCheckedVector<TObjectType>* ObjectProperties;  // items, 100..ItemCount
extern TCheckedVector<TObjectType>* OutfitProperties;  // 1..OutfitCount
extern TCheckedVector<TObjectType>* EffectProperties;  // 1..EffectCount
extern TCheckedVector<TObjectType>* MissileProperties; // 1..MissileCount
extern uint32_t ObjectTypesSignature;
extern std::vector<int32_t> MarketObjectTypes;

void InitObjects();
void ExitObjects();
void ReloadObjects();
void LoadObjectTypes(const char* FileName);
// A downloaded type file read with the loader's own checks, without loading
// it: false when the loader would refuse it.
bool CheckObjectTypeFile(const char* FileName);
void ReadObjectType(TBinaryFileReader& Reader, TObjectType& Entry);
void DeleteObjectTypes();
void BuildAnimationLoop(TObjectType& Entry, int NewPhases);
bool CompareTypeNames(int Left, int Right);

// ---- Record-level queries ----

bool GetEntryFlag(const TObjectType& Entry, int Flag);
int GetEntryWaypoints(const TObjectType& Entry);
int GetEntryLightBrightness(const TObjectType& Entry);
int GetEntryLightColor(const TObjectType& Entry);
int GetEntryShiftX(const TObjectType& Entry);
int GetEntryShiftY(const TObjectType& Entry);
int GetEntryElevation(const TObjectType& Entry);
int GetEntryAutomapColor(const TObjectType& Entry);
int GetEntryLensHelp(const TObjectType& Entry);
int GetEntryBodyPosition(const TObjectType& Entry);
int GetEntryMarketCategory(const TObjectType& Entry);
int GetEntryMarketTradeAs(const TObjectType& Entry);
int GetEntryMarketShowAs(const TObjectType& Entry);
int GetEntryMarketProfessions(const TObjectType& Entry);
int GetEntryMarketMinLevel(const TObjectType& Entry);
uint32_t GetEntrySprite(const TObjectType& Entry, int X, int Y, int Layer, int PatternX, int PatternY,
                        int PatternZ, int Phase);

// ---- Item types (Type 100..ItemCount) ----

const TObjectType* GetObjectType(int Type);
bool GetTypeFlag(int Type, int Flag);
int GetTypeWaypoints(int Type);
int GetTypeLightBrightness(int Type);
int GetTypeLightColor(int Type);
int GetTypeShiftX(int Type);
int GetTypeShiftY(int Type);
int GetTypeElevation(int Type);
int GetTypeAutomapColor(int Type);
int GetTypeLensHelp(int Type);
int GetTypeBodyPosition(int Type);
int GetTypeMarketCategory(int Type);
int GetTypeMarketTradeAs(int Type);
int GetTypeMarketShowAs(int Type);
int GetTypeMarketProfessions(int Type);
int GetTypeMarketMinLevel(int Type);
int GetTypeWidth(int Type);
int GetTypeHeight(int Type);
int GetTypeExactSize(int Type);
int GetTypeLayers(int Type);
int GetTypePatternWidth(int Type);
int GetTypePatternHeight(int Type);
int GetTypePatternDepth(int Type);
int GetTypePhases(int Type);
uint32_t GetTypeSprite(int Type, int X, int Y, int Layer, int PatternX, int PatternY, int PatternZ,
                       int Phase);

// ---- Outfits (Number 1..OutfitCount) ----

bool GetOutfitFlag(int Number, int Flag);
int GetOutfitLightBrightness(int Number);
int GetOutfitLightColor(int Number);
int GetOutfitShiftX(int Number);
int GetOutfitShiftY(int Number);
int GetOutfitWidth(int Number);
int GetOutfitHeight(int Number);
int GetOutfitExactSize(int Number);
int GetOutfitLayers(int Number);
int GetOutfitPhases(int Number);
int GetOutfitPatternWidth(int Number);
int GetOutfitPatternHeight(int Number);
int GetOutfitPatternDepth(int Number);
int GetOutfitAddOns(int Number);
// Direction is 0-based (0..PatternWidth-1); the other arguments are 1-based.
uint32_t GetOutfitSprite(int Number, int X, int Y, int Layer, int Direction, int PatternY, int PatternZ,
                         int Phase);

// ---- Graphical effects (Number 1..EffectCount) ----

bool EffectHasLight(int Number);
int GetEffectLightBrightness(int Number);
int GetEffectLightColor(int Number);
int GetEffectWidth(int Number);
int GetEffectHeight(int Number);
int GetEffectLayers(int Number);
int GetEffectPatternWidth(int Number);
int GetEffectPatternHeight(int Number);
int GetEffectPhases(int Number);
uint32_t GetEffectSprite(int Number, int X, int Y, int Layer, int PatternX, int PatternY, int Phase);

// ---- Missiles (Number 1..MissileCount) ----

bool MissileHasLight(int Number);
int GetMissileLightBrightness(int Number);
int GetMissileLightColor(int Number);
int GetMissileWidth(int Number);
int GetMissileHeight(int Number);
int GetMissileLayers(int Number);
// Direction 0 north, clockwise to 7 north-west.
uint32_t GetMissileSprite(int Number, int Direction, int X, int Y, int Layer);

// The item types offered in the market, ordered by name; a copy for the caller.
std::vector<int32_t> GetMarketObjectTypes();

// ---- Object instances ----

// One concrete object: on a map field, in a slot, in a container or in a message.
// A creature on a field is an object of type CREATURE whose Data is its id.
struct TObject
{
    int32_t HookSide = 0;
    int32_t Data = 0;
    int32_t Type = 0;
    TRGBColor MarkColor;
    bool Marked = false;
    int32_t Phase = 1;
    int32_t PhaseStart = 0;

    // The client's checks compare an object with a type number ("Obj != CREATURE").
    bool operator==(int OtherType) const { return Type == OtherType; }
};

void InitObject(TObject& Object, int Data, int Type);
TObject& CopyObject(TObject& Dest, const TObject& Src);
void SetObject(TObject& Object, TObject Value);
void SetObjectPhase(TObject& Object, unsigned Phase);
void AnimateObject(TObject& Object, int32_t Now);
bool IsObjectAnimated(const TObject& Object);
bool GetObjectFlag(const TObject& Obj, int Flag);
void GetCumulativePattern(const TObject& Obj, int& PatternX, int& PatternY);
int GetLiquidColor(int Liquid);
void GetLiquidPattern(const TObject& Obj, int& PatternX, int& PatternY);
void GetHangPattern(const TObject& Obj, int& PatternX, int& PatternY);
