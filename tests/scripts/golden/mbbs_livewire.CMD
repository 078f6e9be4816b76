/*************************************************************/
/* BBS- Offline Kestroller  - Script file for LiveWire-REXX  */
/*                                                           */
/*      Written for you by Kestrol - happy downloading!      */
/*************************************************************/



sendLW ("Using: Kestrol v1.1  BBS Offline Kestroller^X")
sendLW ("Written for you by Kestrol - happy downloading!^X")
sendLW ("^X")
sendLW ("f^M")
sendLW ("add PKZ204G.EXE ^M")
sendLW ("add PKZ204G.EXE ^M")
sendLW ("add NOBLANKNAME.ZIP^M")
sendLW ("^X")
sendLW ("Using: Kestrol v1.1  BBS Offline Kestroller^X")
sendLW ("Written for you by Kestrol - happy downloading!^X")
sendLW ("^X")
sendLW ("get ^M")

