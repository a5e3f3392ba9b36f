import QtQuick
import QtQuick.Controls
import Vynora.App
import Vynora.Help
import Vynora.Shared

// The help page of one topic: its title in the app bar, the way to all topics, the intro and
// the sections.
Page {
    id: page

    // The help key the page was opened for; one without a topic shows the general one.
    property string topic

    signal allTopicsRequested
    signal backRequested

    objectName: "helpPage"
    background: Rectangle {
        color: Theme.background
    }

    header: HelpAppBar {
        title: page.topic
        onBackRequested: page.backRequested()
    }

    Button {
        objectName: "helpPageAllTopics"
        flat: true
        text: HelpTexts.allTopicsTitle(I18n.languageCode)
        onClicked: page.allTopicsRequested()
    }
}
