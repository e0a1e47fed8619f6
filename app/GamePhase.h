// The steps between games: the stored crash reports go to the game server at
// the pending state and leave the error file once they have left the client,
// or else once the world entry shows that the server has them; entering the world brings up the game screen with a
// fresh world, and leaving it returns to the title screen and the character
// list. At every world entry (also after a death) the login's wait box closes
// and a pick mode ends; the next message pass deletes the box. A game server
// that answers again after the "not responding" warning closes the warning the
// same way.
#pragma once

void ControlCharacterListReceived();
void ControlWorldEntered();
void ResetInputOnWorldEntry();
void ClearNotRespondingWarning();
// Back to the title screen. Lost: the connection ended without the player
// asking, so the console's typed line and the typed text of an open dialog
// are kept for his return (a logout he asked for takes them along).
void ControlLeaveGame(bool Lost = false);
