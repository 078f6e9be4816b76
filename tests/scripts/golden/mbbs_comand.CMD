;///////////////////////////////////////////////////////////////
;//   BBS- Offline Kestroller  - Script file for COM-AND      //
;//                                                           //
;//      Written for you by Kestrol - happy downloading!      //
;///////////////////////////////////////////////////////////////



transmit "Using: Kestrol v1.1  BBS Offline Kestroller^X"
transmit "Written for you by Kestrol - happy downloading!^X"
transmit "^X"
transmit "f^M"
transmit "add PKZ204G.EXE ^M"
transmit "add PKZ204G.EXE ^M"
transmit "add NOBLANKNAME.ZIP^M"
transmit "^X"
transmit "Using: Kestrol v1.1  BBS Offline Kestroller^X"
transmit "Written for you by Kestrol - happy downloading!^X"
transmit "^X"
transmit "get ^M"

