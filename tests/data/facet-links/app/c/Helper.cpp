
void help(frmMain &w)
{
    w.stop();
}
