import java.io.File;
import java.net.URL;
import java.net.URLClassLoader;

// Loads the test classes through their own class loader, as an app's classes are on a device:
// threads that the JVM did not start cannot see them through FindClass alone.
public final class Launcher {
    public static void main(String[] args) throws Exception {
        URL classes = new File(args[0]).toURI().toURL();
        ClassLoader app = new URLClassLoader(new URL[] {classes}, ClassLoader.getPlatformClassLoader());
        Class<?> test = Class.forName(args[1], true, app);
        String[] rest = java.util.Arrays.copyOfRange(args, 2, args.length);
        test.getMethod("main", String[].class).invoke(null, (Object) rest);
    }
}
