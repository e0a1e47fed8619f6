// The side-panel column: a stack of side windows of the column's width,
// packed from the top without gaps. Every change (the column's size, a
// window that grows, shrinks, comes, goes or is dragged) runs one arrange
// pass; the height left below the last window is painted as framed panel.
#pragma once

#include "screen/SideWindows.h"

#include <vector>

class CDialogWindow : public CSidePanelColumn
{
public:
    static constexpr int STRATEGY_MOVE = ::STRATEGY_MOVE;
    static constexpr int STRATEGY_GROWN = ::STRATEGY_GROWN;
    static constexpr int STRATEGY_SHRUNK = ::STRATEGY_SHRUNK;
    static constexpr int STRATEGY_FIT = ::STRATEGY_FIT;
    static constexpr int STRATEGY_INSERT = ::STRATEGY_INSERT;
    static constexpr int STRATEGY_REMOVED = ::STRATEGY_REMOVED;

    CDialogWindow();

    // A window added takes the column's width and keeps its height; the
    // caller arranges afterwards.
    void addChild(CGUIComponent* Child) override;
    void appendChild(CGUIComponent* Child) override;
    void insertChildAfter(CGUIComponent* Position, CGUIComponent* Child) override;
    // Takes the window out at once, runs its closing hook, destroys it once
    // the input dispatch has unwound, and re-arranges the rest.
    void deleteChild(CGUIComponent* Child) override;
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    // Rebuilds the framed background of the free height.
    void update() override;

    void arrange(int Strategy, CGUIComponent* Work) override;
    int getFreeHeight() override;

    CGUIComponent* getDraggedWindow() const { return DraggedWindow; }
    int getLastFreeHeight() const { return LastFreeHeight; }
    bool isBusy() const { return Busy; }

private:
    void placeWindows(bool KeepDragged);
    void fitWindows();
    void shrinkToFit();
    void giveFreedHeight(CGUIComponent* Work);
    void moveDragged(CGUIComponent* Work);
    void makeRoom(CGUIComponent* Work);
    int sumOfHeights();
    // A snapshot of the child list, for walks that change it.
    std::vector<CGUIComponent*> children();
    void takeColumnWidth(CGUIComponent* Child);

    int OriginX = 0;
    int OriginY = 0;
    int ColumnWidth = 0;
    int ColumnHeight = 0;
    CGUIComponent* DraggedWindow = nullptr;
    bool Busy = false;
    int LastFreeHeight = 0;
    bool RecordFreeHeight = true;
};
