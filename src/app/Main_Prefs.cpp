#include "app/Main.h"

#include "app/AtomicFile.h"
#include "app/PrefsFile.h"
#include "platform/Exceptions.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace quobra {

QString Main::DefaultTextFileExtensions()
{
    return QStringLiteral(
        "ajx,am,asa,asc,asp,aspx,awk,bash,bat,c,cc,cdf,cf,cfg,cfm,cgi,cnf,conf,cp,cpp,css,csv,ctl,dat,dhtml,diz,"
        "file,forward,grp,h,hh,hpp,hqx,hta,htaccess,htc,htm,html,htpasswd,htt,htx,in,inc,info,ini,ink,java,js,jsp,"
        "l,lasso,log,logfile,m,m3u,m4,m4a,mak,map,model,msg,nfo,nsi,old,p,pas,patch,perl,php,php2,php3,php4,php5,"
        "php6,phtml,pix,pl,pm,po,ps,pwd,py,qmail,rb,rbl,rbw,readme,reg,rss,rtf,ruby,session,setup,sh,shtm,shtml,"
        "sql,ssh,stm,style,svg,tcl,text,threads,tmpl,tpl,txt,ubb,uu,uue,vbs,xhtml,xml,xrc,xsl,y");
}

QString Main::DefaultImageFileExtensions()
{
    return QStringLiteral("jpg,jpeg,gif,png,tif,tiff,bmp");
}

void Main::Prefs_Load()
{
    Guard(QStringLiteral("[Main] Prefs_Load (method)"), [&] {
        // The extension lists are set with the other defaults, so a missing settings folder
        // still leaves pictures and text files recognised.
        PrefsFile::ResetDefaults(*this);
        const QString path = GetFolderItem_Preferences();

        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink()) {
            if (!AtomicFile::Write(path, PrefsFile::FirstRunText(*this)))
                qWarning().noquote() << "Cannot create the preferences file" << path;
        }

        PrefsFile::ReadResult read;
        QFile file(path);
        if (file.exists()) {
            // A file that is there but cannot be read is left alone, never replaced by defaults.
            if (!file.open(QIODevice::ReadOnly)) {
                qWarning().noquote() << "Cannot read the preferences file" << path << file.errorString();
                return;
            }
            read = PrefsFile::Apply(*this, file.readAll());
            file.close();
        }
        if (read.Version < 2) {
            Prefs_PrinterSettings.clear();
            read.SaveNeeded = true;
        }
        if (read.SaveNeeded)
            Prefs_Save();
    });
}

bool Main::Prefs_Save()
{
    bool saved = false;
    Guard(QStringLiteral("[Main] Prefs_Save (method)"), [&] {
        const QString path = GetFolderItem_Preferences();
        saved = AtomicFile::Write(path, PrefsFile::FullText(*this));
        if (!saved)
            qWarning().noquote() << "Cannot save the preferences file" << path;
    });
    return saved;
}

void Main::Prefs_RestoreFactorySettings()
{
    Guard(QStringLiteral("[Main] Prefs_RestoreFactorySettings (method)"), [&] {
        const QString path = GetFolderItem_Preferences();
        const QFileInfo info(path);
        if (info.exists() || info.isSymLink()) {
            // A file that cannot be deleted stays, and the next load reads it again.
            if (!QFile::remove(path))
                qWarning().noquote() << "Cannot delete the preferences file" << path;
        }
        // Every value the file carries back to a fresh start's; the review module's values are
        // the module's own and read back unchanged.
        const Main fresh;
        PrefsFile::Apply(*this, PrefsFile::FullText(fresh));
        RecentMenuItem.clear();
        Prefs_Load();
        Interface_RefreshMenus();
    });
}

} // namespace quobra
