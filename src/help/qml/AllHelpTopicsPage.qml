import QtQuick
import QtQuick.Controls
import Vynora.App
import Vynora.Help
import Vynora.Shared

// "Alle Hilfethemen": every help topic in its group, one card each; a card opens its topic.
Page {
    id: page

    signal topicRequested(string key)
    signal backRequested

    objectName: "allHelpTopicsPage"
    background: Rectangle {
        color: Theme.background
    }

    header: HelpAppBar {
        title: HelpTexts.allTopicsTitle(I18n.languageCode)
        onBackRequested: page.backRequested()
    }
}
