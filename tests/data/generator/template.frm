VERSION 5.00
Begin VB.Form prop
End
Sub tryit ()
' ++START CODE++
' the designer's own properties
t$ = "Alignment": descrip$ = "Alignment of text": typeP = "Combo": gosub tryprop
' ++END TRY++
' between sections
' ++START NOT BOOLEAN++
If t$ = "Alignment" Then kivprop.text = frmname.controls(i).Alignment: GoTo goodfinish
' ++END NOT BOOLEAN++
' between sections
' ++START BOOLEAN++
If t$ = "AutoRedraw" Then TempBool = frmname.controls(i).AutoRedraw: GoTo dobool
' ++END BOOLEAN++
' between sections
' ++START SAVE++
errtrue = False: y3 = frmname.Controls(i).Alignment: If errtrue = False Then Print #20, Chr(34); frmname.Controls(i).Alignment; Chr(34); ","; "Alignment"
' ++END SAVE++
' between sections
' ++START CONSTANTS++
If kivprop.Text = "Alignment" Then
     Combo1.AddItem "0 - Left Justify"
End If
' ++END CONSTANTS++
' between sections
' ++START COMBO SET++
    If kivprop.Text = "Alignment" Then Frmname.Controls(IndexProp).Alignment = Temp: GoTo kivendclick
' ++END COMBO SET++
' between sections
' ++START ADD++
If Combo2.Text = "SSPanel1" Then TempIndx = Frmname.SSPanel1().Count: Set SaveControl = Frmname.SSPanel1(TempIndx): GoTo goodfin
' ++END ADD++
' between sections
' ++START LOAD++
If left(Y, 8 ) = "SSPanel1" Then Load Frmname.SSPanel1(Val(Kiv))
' ++END LOAD++
' between sections
' ++START READ++
If Descrip = "Alignment" Then Frmname.Controls(i).Alignment = Val(Kiv): GoTo getprop
' ++END READ++
' between sections
' ++START TEXT SET++
    If kivprop.Text = "Caption" Then Frmname.Controls(IndexProp).Caption = y: GoTo showit
' ++END TEXT SET++
' between sections
' ++END SEARCH++
End Sub
Sub afterwards ()
End Sub
