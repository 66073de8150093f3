VERSION 5.00
Begin VB.Form prop
End
Sub tryit ()
' ++START CODE++
t$ = "CellText": descrip$ = "old": typeP = "old": gosub tryprop
t$ = "CellBold": descrip$ = "old": typeP = "old": gosub tryprop
t$ = "GridLines": descrip$ = "old": typeP = "old": gosub tryprop
t$ = "RowCount": descrip$ = "old": typeP = "old": gosub tryprop
t$ = "CellPicture": descrip$ = "old": typeP = "old": gosub tryprop
t$ = "ColWidth(Cycle)": descrip$ = "old": typeP = "old": gosub tryprop
t$ = "CellFont": descrip$ = "old": typeP = "old": gosub tryprop
t$ = "MousePtr": descrip$ = "old": typeP = "old": gosub tryprop
' ++END TRY++
' between sections
' ++START NOT BOOLEAN++
If t$ = "CellText" Then kivprop.text = frmname.controls(i).CellText: GoTo goodfinish
If t$ = "BackColor" Then kivprop.text = frmname.controls(i).BackColor: GoTo goodfinish
If t$ = "GridLines" Then kivprop.text = frmname.controls(i).GridLines: GoTo goodfinish
If t$ = "RowCount" Then kivprop.text = frmname.controls(i).RowCount: GoTo goodfinish
If t$ = "CellPicture" Then kivprop.text = frmname.controls(i).CellPicture: GoTo goodfinish
If t$ = "ColWidth(Cycle)" Then kivprop.text = frmname.controls(i).ColWidth(Cycle): GoTo goodfinish
If t$ = "CellFont" Then kivprop.text = frmname.controls(i).CellFont: GoTo goodfinish
If t$ = "MousePtr" Then kivprop.text = frmname.controls(i).MousePtr: GoTo goodfinish
If t$ = "LineColor" Then kivprop.text = frmname.controls(i).LineColor: GoTo goodfinish
' ++END NOT BOOLEAN++
' between sections
' ++START BOOLEAN++
If t$ = "CellBold" Then TempBool = frmname.controls(i).CellBold: GoTo dobool
' ++END BOOLEAN++
' between sections
' ++START SAVE++
errtrue = False: y3 = frmname.Controls(i).CellText: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).CellText; Chr(34); ","; "CellText"
errtrue = False: y3 = frmname.Controls(i).BackColor: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).BackColor; Chr(34); ","; "BackColor"
errtrue = False: y3 = frmname.Controls(i).CellBold: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).CellBold; Chr(34); ","; "CellBold"
errtrue = False: y3 = frmname.Controls(i).GridLines: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).GridLines; Chr(34); ","; "GridLines"
errtrue = False: y3 = frmname.Controls(i).RowCount: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).RowCount; Chr(34); ","; "RowCount"
errtrue = False: y3 = frmname.Controls(i).CellPicture: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).CellPicture; Chr(34); ","; "CellPicture"
errtrue = False: y3 = frmname.Controls(i).LineColor: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).LineColor; Chr(34); ","; "LineColor"
errtrue = False: y3 = frmname.Controls(i).ColWidth(Cycle): If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).ColWidth(Cycle); Chr(34); ","; "ColWidth(Cycle)"
errtrue = False: y3 = frmname.Controls(i).CellFont: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).CellFont; Chr(34); ","; "CellFont"
errtrue = False: y3 = frmname.Controls(i).MousePtr: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).MousePtr; Chr(34); ","; "MousePtr"
' ++END SAVE++
' between sections
' ++START CONSTANTS++
If kivprop.Text = "GridLines" Then
     Combo1.AddItem "9 - old"
End If
If kivprop.Text = "MousePtr" Then
     Combo1.AddItem "9 - old"
End If
' ++END CONSTANTS++
' between sections
' ++START COMBO SET++
    If kivprop.Text = "CellBold" Then Frmname.Controls(IndexProp).CellBold = Temp: GoTo kivendclick
    If kivprop.Text = "GridLines" Then Frmname.Controls(IndexProp).GridLines = Temp: GoTo kivendclick
    If kivprop.Text = "CellFont" Then Frmname.Controls(IndexProp).CellFont = Temp: GoTo kivendclick
    If kivprop.Text = "MousePtr" Then Frmname.Controls(IndexProp).MousePtr = Temp: GoTo kivendclick
' ++END COMBO SET++
' between sections
' ++START ADD++
If Combo2.Text = "KivGrid1" Then TempIndx = Frmname.KivGrid1().Count: Set SaveControl = Frmname.KivGrid1(TempIndx): GoTo goodfin
If Combo2.Text = "KivGrid2" Then TempIndx = Frmname.KivGrid2().Count: Set SaveControl = Frmname.KivGrid2(TempIndx): GoTo goodfin
If Combo2.Text = "KivGrid3" Then TempIndx = Frmname.KivGrid3().Count: Set SaveControl = Frmname.KivGrid3(TempIndx): GoTo goodfin
' ++END ADD++
' between sections
' ++START LOAD++
If left(Y, 8 ) = "KivGrid1" Then Load Frmname.KivGrid1(Val(Kiv))
If left(Y, 8 ) = "KivGrid2" Then Load Frmname.KivGrid2(Val(Kiv))
If left(Y, 8 ) = "KivGrid3" Then Load Frmname.KivGrid3(Val(Kiv))
' ++END LOAD++
' between sections
' ++START READ++
If Descrip = "CellText" Then Frmname.Controls(i).CellText = Kiv: GoTo getprop
If Descrip = "BackColor" Then Frmname.Controls(i).BackColor = Kiv: GoTo getprop
If Descrip = "CellBold" Then Frmname.Controls(i).CellBold = Kiv: GoTo getprop
If Descrip = "GridLines" Then Frmname.Controls(i).GridLines = Kiv: GoTo getprop
If Descrip = "RowCount" Then Frmname.Controls(i).RowCount = Kiv: GoTo getprop
If Descrip = "CellPicture" Then Frmname.Controls(i).CellPicture = Kiv: GoTo getprop
If Descrip = "LineColor" Then Frmname.Controls(i).LineColor = Kiv: GoTo getprop
If Descrip = "ColWidth(Cycle)" Then Frmname.Controls(i).ColWidth(Cycle) = Kiv: GoTo getprop
If Descrip = "CellFont" Then Frmname.Controls(i).CellFont = Kiv: GoTo getprop
If Descrip = "MousePtr" Then Frmname.Controls(i).MousePtr = Kiv: GoTo getprop
' ++END READ++
' between sections
' ++START TEXT SET++
    If kivprop.Text = "CellText" Then Frmname.Controls(IndexProp).CellText = y: GoTo showit
    If kivprop.Text = "RowCount" Then Frmname.Controls(IndexProp).RowCount = y: GoTo showit
    If kivprop.Text = "ColWidth(Cycle)" Then Frmname.Controls(IndexProp).ColWidth(Cycle) = y: GoTo showit
' ++END TEXT SET++
' between sections
' ++END SEARCH++
End Sub
Sub afterwards ()
End Sub
