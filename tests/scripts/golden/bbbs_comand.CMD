;///////////////////////////////////////////////////////////////
;//   BBS- Offline Kestroller  - Script file for COM-AND      //
;//                                                           //
;//      Written for you by Kestrol - happy downloading!      //
;///////////////////////////////////////////////////////////////



transmit "Using: Kestrol v1.1  BBS Offline Kestroller^Z"
transmit "Written for you by Kestrol - happy downloading!^Z"
transmit "^Z"
transmit "f^M"
transmit "add /utils/dos/PKZ204G.EXE ^M"
transmit "add /archive/old/PKZ204G.EXE ^M"
transmit "add /games/A_VERY_LONG_NAME_WITHOUT_BLANK.ZIP^M"
transmit "add /games/doom.zip ^M"
transmit "^Z"
transmit "Using: Kestrol v1.1  BBS Offline Kestroller^Z"
transmit "Written for you by Kestrol - happy downloading!^Z"
transmit "^Z"
transmit "hget ^M"

