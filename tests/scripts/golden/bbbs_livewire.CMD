/*************************************************************/
/* BBS- Offline Kestroller  - Script file for LiveWire-REXX  */
/*                                                           */
/*      Written for you by Kestrol - happy downloading!      */
/*************************************************************/



sendLW ("Using: Kestrol v1.1  BBS Offline Kestroller^Z")
sendLW ("Written for you by Kestrol - happy downloading!^Z")
sendLW ("^Z")
sendLW ("f^M")
sendLW ("add /utils/dos/PKZ204G.EXE ^M")
sendLW ("add /archive/old/PKZ204G.EXE ^M")
sendLW ("add /games/A_VERY_LONG_NAME_WITHOUT_BLANK.ZIP^M")
sendLW ("add /games/doom.zip ^M")
sendLW ("^Z")
sendLW ("Using: Kestrol v1.1  BBS Offline Kestroller^Z")
sendLW ("Written for you by Kestrol - happy downloading!^Z")
sendLW ("^Z")
sendLW ("hget ^M")

