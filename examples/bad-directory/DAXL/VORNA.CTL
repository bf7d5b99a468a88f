; VORNA.CTL - main control file of the VORNA mail and news gateway
;
; The UUCP side: the program that calls out, our own UUCP name, the
; neighbour that feeds us mail and news, and how long a news scan may take.
UUCICO: C:\UUCP\UUCICO.EXE
UUCPNAME: exbbs
HOST: gate
SCAN MINUTES: 30
;
; How the gateway signs its mail and news.
DOMAIN: exbbs.example.org
ORGANIZATION: Example Bulletin Board
;
; The message board that takes in mail, and the one for news topics.
BOARD: MAIL
TOPIC BOARD: NEWSADM
;
; Incoming and outgoing UUCP spool directories, and where enclosures go.
UUCPIN: C:\UUCP\SPOOL
UUCPOUT: C:\UUCP\OUTGOING
ENCLOSURE: C:\DAXL\ENCLOSE
;
; The host board's user log, the gateway's own log, and mail logging.
USERLOG: C:\DAXL
LOGFILE: C:\DAXL\VORNA.LOG
MAIL LOG: ON
