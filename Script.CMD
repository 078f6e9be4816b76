/*************************************************************/
/*    BBS- Offline Kestroller - Script file for ZOC-REXX     */
/*                                                           */
/*      Written for you by Kestrol - happy downloading!      */
/*************************************************************/



send "Using: Kestrol v1.1  BBS Offline Kestroller^X"
send "Written for you by Kestrol - happy downloading!^X"
send "^X"
send "f^M"
send "^X"
send "Using: Kestrol v1.1  BBS Offline Kestroller^X"
send "Written for you by Kestrol - happy downloading!^X"
send "^X"
send "get ^M"

