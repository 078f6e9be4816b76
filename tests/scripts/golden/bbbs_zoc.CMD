/*************************************************************/
/*    BBS- Offline Kestroller - Script file for ZOC-REXX     */
/*                                                           */
/*      Written for you by Kestrol - happy downloading!      */
/*************************************************************/



send "Using: Kestrol v1.1  BBS Offline Kestroller^Z"
send "Written for you by Kestrol - happy downloading!^Z"
send "^Z"
send "f^M"
send "add /utils/dos/PKZ204G.EXE ^M"
send "add /archive/old/PKZ204G.EXE ^M"
send "add /games/A_VERY_LONG_NAME_WITHOUT_BLANK.ZIP^M"
send "add /games/doom.zip ^M"
send "^Z"
send "Using: Kestrol v1.1  BBS Offline Kestroller^Z"
send "Written for you by Kestrol - happy downloading!^Z"
send "^Z"
send "hget ^M"

