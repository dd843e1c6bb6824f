[playlist]
File1=a.mp3
Title1=A
Length1=12
File3=file:///x/b%20c.mp3
; comment
NumberOfEntries=2
Version=2
